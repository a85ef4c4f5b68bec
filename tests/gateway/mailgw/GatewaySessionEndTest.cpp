// How sessions end when their mail programs go away: mail programs that give up on a stalled server are
// noticed and freed, however much of what they sent the gateway has not read yet.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GatewayFixture.h"
#include "LoopClient.h"
#include "LoopbackListener.h"
#include "TMailGateway.h"

namespace korvane {
namespace {

using test::LoopClient;
using test::SpinUntil;

int OpenDescriptors() {
    int count = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    while (folder != nullptr && ::readdir(folder) != nullptr)
        ++count;
    if (folder != nullptr)
        ::closedir(folder);
    return count;
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Reads into `received` until `text` occurs in it at `from` or later, pausing for `pace` after every read;
// false when the connection ends or nothing comes for as long as a test waits.
bool ReceiveUntil(int fd, std::string& received, std::size_t from, const std::string& text,
                  std::chrono::milliseconds pace = {}) {
    char buffer[32 * 1024];
    while (received.find(text, from) == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, test::kPatienceMs) <= 0)
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        received.append(buffer, static_cast<size_t>(n));
        std::this_thread::sleep_for(pace);
    }
    return true;
}

bool ReadUntil(int fd, const std::string& text) {
    std::string received;
    return ReceiveUntil(fd, received, 0, text);
}

bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A real server that authenticates every session and then neither reads nor answers any more: what the
// gateway sends it fills the system's buffers and stays there.
class StalledServer {
public:
    StalledServer() {
        thread_ = std::thread([this] { serve(); });
    }
    ~StalledServer() {
        listener_.shutdown();
        thread_.join();
        for (std::thread& session : sessions_)
            session.join();
        for (const int fd : descriptors_)
            ::close(fd);
    }

    int port() const { return listener_.port(); }
    int authenticated() const { return authenticated_; }
    // Descriptors it holds: one per session.
    int descriptors() const { return accepted_; }

private:
    // Each session is served on a thread of its own, so a slow one holds up no other.
    void serve() {
        for (int fd; (fd = listener_.accept()) >= 0;) {
            descriptors_.push_back(fd);
            ++accepted_;
            sessions_.emplace_back([this, fd] {
                if (SendAll(fd, "220 stalled ESMTP\r\n") && ReadUntil(fd, "\r\n") &&
                    SendAll(fd, "250 AUTH PLAIN\r\n") && ReadUntil(fd, "\r\n") && SendAll(fd, "235 ok\r\n")) {
                    ++authenticated_;
                }
            });
        }
    }

    // It takes little before it stalls, so the gateway's backlog for it fills at once.
    test::LoopbackListener listener_{64, 16 * 1024};
    std::vector<std::thread> sessions_;  // only the accepting thread changes these two
    std::vector<int> descriptors_;
    std::atomic<int> accepted_{0};
    std::atomic<int> authenticated_{0};
    std::thread thread_;
};

// How a mail program gives up.
struct Abandoned {
    const char* name;
    std::size_t size;  // what it writes of its message, unless its system takes nothing for two seconds
    int linger;        // its close waits this many seconds for its system to deliver; 0: it resets
};

// A mail program that authenticates through the gateway, begins a message, writes of it what its system
// takes and closes.
void GiveUp(int gatewayPort, Abandoned how) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(gatewayPort);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ReadUntil(fd, "220 Velmora ready\r\n") && SendAll(fd, "EHLO pc1\r\n") &&
        ReadUntil(fd, "250 ok\r\n")) {
        const timeval patience{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        const linger delivery{1, how.linger};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &delivery, sizeof delivery);
        std::string message = "MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n";
        const std::string line = std::string(998, 'x') + "\r\n";
        while (message.size() < how.size)
            message += line;
        SendAll(fd, message);
    }
    ::close(fd);
}

class SessionEnd : public test::GatewayFixture, public ::testing::WithParamInterface<Abandoned> {};

// Twenty mail programs give up on a server that stopped reading while the gateway, holding a full backlog
// for that server, no longer reads from them: their ends (a close behind megabytes the gateway has not read
// yet, or a reset) are noticed all the same, every session and descriptor is freed within the linger time,
// and the next mail program is served.
TEST_P(SessionEnd, MailProgramsThatGiveUpOnAStalledServerAreFreed) {
    constexpr std::chrono::seconds kLinger{10};  // what frees the sessions: the server takes nothing more
    makeGateway({kTimings.connect, kLinger});
    StalledServer server;
    gateway->Port = server.port();
    ASSERT_EQ(startGateway(), "");
    const int before = OpenDescriptors();

    std::vector<std::thread> programs;
    for (int i = 0; i < TMailGateway::kMaxClients; ++i)
        programs.emplace_back(GiveUp, gateway->LocalPort, GetParam());
    std::atomic<bool> allGone{false};
    std::thread waiter([&] {
        for (auto& program : programs)
            program.join();
        allGone = true;
    });
    const bool gone = SpinUntil([&] { return allGone.load(); });
    waiter.join();
    ASSERT_TRUE(gone) << "the mail programs gave up";
    EXPECT_EQ(server.authenticated(), TMailGateway::kMaxClients);

    const auto lingerMs = std::chrono::duration_cast<std::chrono::milliseconds>(kLinger).count();
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; },
                          static_cast<int>(lingerMs) + test::kPatienceMs))
        << gateway->connectionCount() << " sessions left";
    const auto gatewayDescriptors = [&] { return OpenDescriptors() - server.descriptors(); };
    EXPECT_TRUE(SpinUntil([&] { return gatewayDescriptors() <= before; }))
        << gatewayDescriptors() - before << " descriptors more than before";
    LoopClient next(gateway->LocalPort);
    EXPECT_TRUE(next.waitFor("220 Velmora ready\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Stalled, SessionEnd,
                         // Four megabytes are what the gateway's system takes from twenty programs at
                         // once, so the close follows them at once; a close behind more would wait in
                         // the program's own system, where the gateway cannot see it.
                         ::testing::Values(Abandoned{"close", 4'000'000, 20},
                                           Abandoned{"reset", 8'000'000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A real server on a slow line: it answers in step but takes the message a little at a time, so the
// gateway's backlog for it takes seconds to drain.
class SlowServer {
public:
    SlowServer() {
        thread_ = std::thread([this] { serve(); });
    }
    ~SlowServer() { ended(); }

    int port() const { return listener_.port(); }
    // Its one session has ended.
    bool over() const { return over_; }
    // Everything that session was sent.
    const std::string& ended() {
        listener_.shutdown();
        if (thread_.joinable())
            thread_.join();
        return received_;
    }

private:
    void serve() {
        const int fd = listener_.accept();
        if (fd < 0)
            return;
        // The line's pace: a tenth of a second for what one read takes.
        const auto answer = [&](const std::string& through, const std::string& reply) {
            if (!ReceiveUntil(fd, received_, answered_, through, std::chrono::milliseconds(100)))
                return false;
            answered_ = received_.find(through, answered_) + through.size();
            return SendAll(fd, reply);
        };
        SendAll(fd, "220 slow ESMTP\r\n") && answer("\r\n", "250 AUTH PLAIN\r\n") &&
            answer("\r\n", "235 ok\r\n") && answer("\r\n", "250 ok\r\n") && answer("\r\n", "250 ok\r\n") &&
            answer("\r\n", "354 go ahead\r\n") && answer("\r\n.\r\n", "250 queued\r\n") &&
            answer("\r\n", "221 bye\r\n");
        ::close(fd);
        over_ = true;
    }

    test::LoopbackListener listener_{1, 32 * 1024};
    std::string received_;
    std::size_t answered_ = 0;
    std::atomic<bool> over_{false};
    std::thread thread_;
};

class SlowDelivery : public test::GatewayFixture {};

// A mail program sends a message larger than the gateway holds for a server, with its QUIT, and ends its
// stream at once. The server takes it slowly: while bytes still move, the ending session is not cut,
// however long the delivery lasts, and the server gets the whole message and the QUIT.
TEST_F(SlowDelivery, AnEndingSessionLastsWhileTheServerStillTakesItsMessage) {
    // The delivery lasts several times as long; the server, held up by a busy machine, may take nothing for
    // a second or two.
    makeGateway({kTimings.connect, std::chrono::seconds(5)});
    SlowServer server;
    gateway->Port = server.port();
    ASSERT_EQ(startGateway(), "");

    std::string message = "MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n";
    const std::string line = std::string(998, 'x') + "\r\n";
    while (message.size() < 6'000'000)
        message += line;
    message += ".\r\nQUIT\r\n";
    std::atomic<bool> programEnded{false};
    std::thread program([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Loopback(gateway->LocalPort);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ReadUntil(fd, "220 Velmora ready\r\n") && SendAll(fd, "EHLO pc1\r\n") &&
            ReadUntil(fd, "250 ok\r\n") && SendAll(fd, message) && ::shutdown(fd, SHUT_WR) == 0) {
            ReadUntil(fd, "never sent");  // takes its replies until the gateway closes
        }
        ::close(fd);
        programEnded = true;
    });
    // The gateway works on this thread: it is kept running until both its peers are done.
    const bool over = SpinUntil([&] { return server.over() && programEnded; }, 300000);
    program.join();
    ASSERT_TRUE(over) << "the server's session and the mail program ended";
    const std::string& received = server.ended();
    const std::size_t data = received.find("DATA\r\n");
    ASSERT_NE(data, std::string::npos) << received.substr(0, 500);
    // Compared whole, but told in sizes: the message is megabytes.
    EXPECT_TRUE(received.substr(data + 6) == message.substr(message.find("DATA\r\n") + 6))
        << received.size() << " bytes of " << message.size();
}

}  // namespace
}  // namespace korvane
