// How sessions end: toward its server a session keeps the time limits of an SMTP client, each wait with a
// limit of its own, and lasts within them whether or not its mail program is still there; past one it ends,
// says why, and frees everything. Each test makes a gateway with short limits where it needs them.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GatewayFixture.h"
#include "LoopClient.h"
#include "LoopbackListener.h"
#include "ScriptedPeer.h"
#include "SessionCore.h"
#include "TMailGateway.h"

namespace korvane {
namespace {

using test::LoopClient;
using test::ScriptedPeer;
using test::SpinUntil;
using namespace std::chrono_literals;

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

// Connects `fd` to the gateway and greets as a mail program: true once its greeting is answered.
bool Greet(int fd, int gatewayPort) {
    const sockaddr_in address = Loopback(gatewayPort);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           ReadUntil(fd, "220 Velmora ready\r\n") && SendAll(fd, "EHLO pc1\r\n") &&
           ReadUntil(fd, "250 ok\r\n");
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
    if (Greet(fd, gatewayPort)) {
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

// Twenty mail programs give up on a server that stopped reading and answering while the gateway, holding a
// full backlog for that server, no longer reads from them: their ends (a close behind megabytes the gateway
// has not read yet, or a reset) may never reach it, but the server that takes nothing and answers nothing
// frees them all the same. Every session and descriptor is freed within the limits, the log says why, and
// the next mail program is served.
TEST_P(SessionEnd, MailProgramsThatGiveUpOnAStalledServerAreFreed) {
    constexpr std::chrono::seconds kLimit{10};
    GatewayTimings timings = test::AllLimits(kLimit);
    timings.connect = kTimings.connect;
    makeGateway(timings);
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

    const auto limitMs = std::chrono::duration_cast<std::chrono::milliseconds>(kLimit).count();
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; },
                          static_cast<int>(limitMs) + test::kPatienceMs))
        << gateway->connectionCount() << " sessions left";
    // What the server left undone: taking the data, or answering what it took.
    const auto cuts = [&] {
        return std::count_if(log.begin(), log.end(), [](const Logged& entry) {
            return entry.text == SessionCore::CutReport("the SMTP server took no data for 10 seconds") ||
                   entry.text == SessionCore::CutReport("no reply from the SMTP server within 10 seconds");
        });
    };
    EXPECT_TRUE(SpinUntil([&] { return cuts() == TMailGateway::kMaxClients; }))
        << cuts() << " sessions cut for their server";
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

// A real server that answers in step, at a pace of its own: it may read a little at a time (pausing after
// every read, with a small receive buffer) and take its time over the verdict on the message it is sent with
// QUIT behind it. It notes whether its connection was still open when it gave the verdict.
class PacedServer {
public:
    struct Pace {
        std::chrono::milliseconds read{0};     // after every read
        std::chrono::milliseconds verdict{0};  // before the verdict
        int receiveBuffer = 0;                 // the system's, when not 0
    };

    explicit PacedServer(Pace pace) : pace_(pace), listener_(1, pace.receiveBuffer) {
        thread_ = std::thread([this] { serve(); });
    }
    ~PacedServer() { ended(); }

    int port() const { return listener_.port(); }
    // Its one session has ended.
    bool over() const { return over_; }
    bool openAtTheVerdict() const { return openAtTheVerdict_; }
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
        std::size_t answered = 0;
        const auto answer = [&](const std::string& through, const std::string& reply) {
            if (!ReceiveUntil(fd, received_, answered, through, pace_.read))
                return false;
            answered = received_.find(through, answered) + through.size();
            return SendAll(fd, reply);
        };
        const auto verdict = [&] {
            if (!ReceiveUntil(fd, received_, answered, "\r\n.\r\nQUIT\r\n", pace_.read))
                return false;
            std::this_thread::sleep_for(pace_.verdict);
            char byte = 0;  // nothing more was sent: only the gateway's close would be there
            openAtTheVerdict_ = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
            return SendAll(fd, "250 queued\r\n221 bye\r\n");
        };
        SendAll(fd, "220 paced ESMTP\r\n") && answer("\r\n", "250 AUTH PLAIN\r\n") &&
            answer("\r\n", "235 ok\r\n") && answer("\r\n", "250 ok\r\n") && answer("\r\n", "250 ok\r\n") &&
            answer("\r\n", "354 go ahead\r\n") && verdict();
        ::close(fd);
        over_ = true;
    }

    Pace pace_;
    test::LoopbackListener listener_;
    std::string received_;
    std::atomic<bool> over_{false};
    std::atomic<bool> openAtTheVerdict_{false};
    std::thread thread_;
};

// How a mail program ends after it sent its message and QUIT: it ends its stream and reads its answers, or
// closes without waiting for the verdict.
struct Ending {
    const char* name;
    bool readsAnswers;
};

class SlowDelivery : public test::GatewayFixture, public ::testing::WithParamInterface<Ending> {};

// A mail program sends a message larger than the gateway holds for a server, with its QUIT, and ends at once.
// The server takes it slowly: while it still takes some of what the gateway holds for it within the
// data-block limit, the session lasts, however long the delivery takes and whether or not the mail program
// is still there; the server gets the whole message and the QUIT, and a mail program that reads gets its
// answers.
TEST_P(SlowDelivery, AnEndingSessionLastsWhileTheServerStillTakesItsMessage) {
    // The delivery lasts several times as long; the server, held up by a busy machine, may take nothing for
    // a second or two.
    makeGateway(OneLimit(&GatewayTimings::dataBlock, 5s));
    // The line's pace: a tenth of a second for what one read takes.
    PacedServer server({.read = 100ms, .receiveBuffer = 32 * 1024});
    gateway->Port = server.port();
    ASSERT_EQ(startGateway(), "");

    const std::string envelope = "MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n";
    std::string body;
    const std::string line = std::string(998, 'x') + "\r\n";
    while (body.size() < 6'000'000)
        body += line;
    body += ".\r\nQUIT\r\n";
    const std::string message = envelope + body;
    std::atomic<bool> programEnded{false};
    std::string answers;
    std::thread program([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (Greet(fd, gateway->LocalPort)) {
            if (GetParam().readsAnswers) {
                if (SendAll(fd, message) && ::shutdown(fd, SHUT_WR) == 0)
                    ReceiveUntil(fd, answers, 0, "never sent");  // takes its answers until the gateway closes
            } else {
                // It takes the answers it needs before the message, so none waits unread as it closes (which
                // would make its own system reset the connection and drop what it has not sent yet).
                SendAll(fd, "MAIL FROM:<a@b.example>\r\n") && ReceiveUntil(fd, answers, 0, "250 ok\r\n") &&
                    SendAll(fd, "RCPT TO:<c@d.example>\r\n") &&
                    ReceiveUntil(fd, answers, answers.size(), "250 ok\r\n") && SendAll(fd, "DATA\r\n") &&
                    ReceiveUntil(fd, answers, answers.size(), "354 go ahead\r\n") && SendAll(fd, body);
            }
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
    EXPECT_TRUE(received.substr(data + 6) == body) << received.size() << " bytes of " << message.size();
    if (GetParam().readsAnswers) {
        EXPECT_EQ(answers, "250 ok\r\n250 ok\r\n354 go ahead\r\n250 queued\r\n221 bye\r\n");
    }
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
}

INSTANTIATE_TEST_SUITE_P(Slow, SlowDelivery,
                         ::testing::Values(Ending{"half_closed", true}, Ending{"closed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the server stops answering in a session, and the one limit that is short.
struct Stall {
    const char* name;
    std::chrono::milliseconds GatewayTimings::*limit;
    SessionWait wait;
    std::vector<std::string> answers;  // the server's answers to the lines it reads, until it stalls
    std::string commands;              // what the mail program sends once its greeting is answered
};

// How the mail program stands when the server stalls.
enum class Stance { Waits, EndedItsStream, Gone };

std::string StanceName(Stance stance) {
    switch (stance) {
        case Stance::Waits:
            return "waits";
        case Stance::EndedItsStream:
            return "ended_its_stream";
        case Stance::Gone:
            break;
    }
    return "gone";
}

struct StallCase {
    Stall stall;
    Stance stance;
};

constexpr auto kShortLimit = 3s;

const std::string kEnvelope = "MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n";

const Stall kStalls[] = {
    {"greeting", &GatewayTimings::greeting, SessionWait::Greeting, {}, ""},
    {"ehlo_reply", &GatewayTimings::reply, SessionWait::Reply, {"220 stall ESMTP\r\n"}, ""},
    {"command_reply",
     &GatewayTimings::reply,
     SessionWait::Reply,
     {"220 stall ESMTP\r\n", "250 AUTH PLAIN\r\n", "235 ok\r\n"},
     "MAIL FROM:<a@b.example>\r\n"},
    {"data_reply",
     &GatewayTimings::dataReply,
     SessionWait::DataReply,
     {"220 stall ESMTP\r\n", "250 AUTH PLAIN\r\n", "235 ok\r\n", "250 sender ok\r\n", "250 rcpt ok\r\n"},
     kEnvelope},
    {"message_reply",
     &GatewayTimings::messageReply,
     SessionWait::MessageReply,
     {"220 stall ESMTP\r\n", "250 AUTH PLAIN\r\n", "235 ok\r\n", "250 sender ok\r\n", "250 rcpt ok\r\n",
      "354 go ahead\r\n"},
     kEnvelope + "Subject: x\r\n\r\nbody\r\n.\r\n"},
};

class ServerStalls : public test::GatewayFixture, public ::testing::WithParamInterface<StallCase> {};

// The server stops answering at one point of the session, where one limit applies, and only that limit is
// short: the session ends when it runs out, and not before the mail program had every answer that came. A
// mail program still there gets a 421 that says which wait ran out, then its connection closes; the server's
// connection closes; the log says why. A mail program that has gone after sending commands leaves the
// session waiting for their answers all the same.
TEST_P(ServerStalls, TheWaitsLimitEndsTheSession) {
    const Stall& stall = GetParam().stall;
    const Stance stance = GetParam().stance;
    const bool relaying = !stall.commands.empty();
    makeGateway(OneLimit(stall.limit, kShortLimit));
    ScriptedPeer peer;
    for (std::size_t i = 0; i < stall.answers.size(); ++i) {
        if (i > 0)
            peer.expectLine();
        peer.send(stall.answers[i]);
    }
    peer.readUntil("never sent");  // takes what comes, answers nothing, and ends with the connection
    peer.start();
    gateway->Port = peer.port();
    ASSERT_EQ(startGateway(), "");

    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    std::string expected = "220 Velmora ready\r\n";
    if (relaying) {
        ASSERT_TRUE(client.waitFor("250 ok\r\n"));
        client.send(stall.commands);
        expected += "250 ok\r\n";
        for (std::size_t i = 3; i < stall.answers.size(); ++i)
            expected += stall.answers[i];
    }
    if (stance == Stance::EndedItsStream)
        client.endStream();
    if (stance == Stance::Gone)
        client.close();

    const std::string reason = WaitRanOut(stall.wait, kShortLimit);
    if (stance != Stance::Gone) {
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(client.received(), expected + SessionCore::TimedOutReply(reason));
    }
    EXPECT_TRUE(SpinUntil([&] { return peer.waitDone(0ms); })) << "the server's connection closed";
    const Logged cut{true, SessionCore::CutReport(reason)};
    EXPECT_TRUE(SpinUntil([&] { return std::count(log.begin(), log.end(), cut) == 1; }))
        << "the log says why the session ended";
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
    if (relaying) {
        EXPECT_EQ(peer.receivedOn(0), "EHLO pc1\r\nAUTH PLAIN dXNlcgB1c2VyAHBhc3M=\r\n" + stall.commands);
    }
}

std::vector<StallCase> StallCases() {
    std::vector<StallCase> cases;
    for (const Stall& stall : kStalls) {
        cases.push_back({stall, Stance::Waits});
        cases.push_back({stall, Stance::EndedItsStream});
        // Before relaying, a mail program that has gone is owed nothing: its session ends with it.
        if (!stall.commands.empty())
            cases.push_back({stall, Stance::Gone});
    }
    return cases;
}

std::string StallName(const ::testing::TestParamInfo<StallCase>& info) {
    return std::string(info.param.stall.name) + "_" + StanceName(info.param.stance);
}

INSTANTIATE_TEST_SUITE_P(Limits, ServerStalls, ::testing::ValuesIn(StallCases()), StallName);

using UnansweredCommands = test::GatewayFixture;

// The server answers nothing after the session relays while the mail program sends one command after
// another, faster than the limit: what it sends answers nothing and keeps no reply's wait, so the session
// ends once the first command has gone unanswered for the limit, or little more.
TEST_F(UnansweredCommands, CommandsSentMeanwhileKeepNoReplysWait) {
    makeGateway(OneLimit(&GatewayTimings::reply, kShortLimit));
    ScriptedPeer peer;
    peer.send("220 stall ESMTP\r\n").expectLine().send("250 AUTH PLAIN\r\n").expectLine().send("235 ok\r\n");
    peer.readUntil("never sent");
    peer.start();
    gateway->Port = peer.port();
    ASSERT_EQ(startGateway(), "");
    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitFor("250 ok\r\n"));
    client.send("MAIL FROM:<a@b.example>\r\n");
    QTimer chatter;  // the mail program's own pace
    QObject::connect(&chatter, &QTimer::timeout, [&] { client.send("NOOP\r\n"); });
    chatter.start(std::chrono::milliseconds(kShortLimit) / 4);
    ASSERT_TRUE(client.waitClosed());
    chatter.stop();
    EXPECT_EQ(client.received(), "220 Velmora ready\r\n250 ok\r\n" +
                                     SessionCore::TimedOutReply(WaitRanOut(SessionWait::Reply, kShortLimit)));
    EXPECT_TRUE(SpinUntil([&] { return peer.waitDone(0ms); })) << "the server's connection closed";
}

class SlowVerdict : public test::GatewayFixture, public ::testing::WithParamInterface<Stance> {};

// The server takes longer over its verdict on a message than any other wait may last, but within the limit
// for the verdict: the session lasts for it whether the mail program waits, has ended its stream or has
// gone, and a mail program still there gets the verdict and the answer to its QUIT.
TEST_P(SlowVerdict, TheSessionWaitsForTheVerdictWithinItsLimit) {
    GatewayTimings timings = test::AllLimits(kShortLimit);
    timings.connect = kTimings.connect;
    timings.messageReply = kTimings.messageReply;
    makeGateway(timings);
    PacedServer server({.verdict = 2 * kShortLimit});
    gateway->Port = server.port();
    ASSERT_EQ(startGateway(), "");

    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitFor("250 ok\r\n"));
    client.send(kEnvelope + "Subject: x\r\n\r\nbody\r\n.\r\nQUIT\r\n");
    if (GetParam() == Stance::EndedItsStream)
        client.endStream();
    if (GetParam() == Stance::Gone)
        client.close();
    ASSERT_TRUE(SpinUntil([&] { return server.over(); })) << "the server's session ended";
    EXPECT_TRUE(server.openAtTheVerdict()) << "the gateway closed before the verdict";
    EXPECT_TRUE(server.ended().ends_with(".\r\nQUIT\r\n")) << server.ended();
    if (GetParam() != Stance::Gone) {
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(
            client.received(),
            "220 Velmora ready\r\n250 ok\r\n250 ok\r\n250 ok\r\n354 go ahead\r\n250 queued\r\n221 bye\r\n");
    }
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
    for (const Logged& entry : log)
        EXPECT_FALSE(entry.text.starts_with("Session cut")) << entry.text;
}

std::string StanceOf(const ::testing::TestParamInfo<Stance>& info) {
    return StanceName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Limits, SlowVerdict,
                         ::testing::Values(Stance::Waits, Stance::EndedItsStream, Stance::Gone), StanceOf);

using NeverReads = test::GatewayFixture;

// A mail program asks for a long answer and then sends on without reading any of it (a line that never
// ends). The server's answer waits for it, and the server is not read meanwhile: the session waits for the
// mail program, and when it has taken nothing for the data-block limit the session ends, however much it
// keeps sending; the log says why, and the server connection is freed once the server has answered what it
// was sent.
TEST_F(NeverReads, AMailProgramThatTakesNothingHoldsNoSession) {
    makeGateway(OneLimit(&GatewayTimings::dataBlock, 2s));
    std::string help;
    while (help.size() < 4'000'000)
        help += "214-" + std::string(70, 'h') + "\r\n";
    help += "214 end\r\n";
    ScriptedPeer peer;
    peer.send("220 peer ESMTP\r\n")
        .expectLine()
        .send("250 AUTH PLAIN\r\n")
        .expectLine()
        .send("235 ok\r\n")
        .expectLine()
        .send(help);
    peer.start();
    gateway->Port = peer.port();
    ASSERT_EQ(startGateway(), "");
    // The peer sends its long answer as the gateway reads it: the gateway goes first, whatever the outcome.
    struct GatewayFirst {
        std::unique_ptr<TMailGateway>& gateway;
        ~GatewayFirst() { gateway.reset(); }
    } gatewayFirst{gateway};
    std::size_t serverBytes = 0;
    gateway->OnData = [&](bool client, std::string_view text) {
        if (!client)
            serverBytes += text.size();
        else if (text.starts_with("Session cut"))
            log.push_back({client, std::string(text)});
    };

    std::atomic<bool> programEnded{false};
    std::atomic<bool> giveUp{false};
    std::thread program([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;  // takes next to nothing into its system
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const timeval tick{0, 200'000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tick, sizeof tick);
        if (Greet(fd, gateway->LocalPort) && SendAll(fd, "HELP\r\n")) {
            // Sends on until the gateway ends the connection: one line that never ends, which the server
            // answers never.
            const std::string more(4096, 'x');
            while (!giveUp) {
                const ssize_t n = ::send(fd, more.data(), more.size(), MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    break;
            }
        }
        ::close(fd);
        programEnded = true;
    });
    bool ended = false;
    // The answer has begun.
    if (SpinUntil([&] { return serverBytes > 0; }))
        ended = SpinUntil([&] { return programEnded.load(); });
    giveUp = true;
    program.join();
    ASSERT_TRUE(ended) << "the gateway ended the connection of the mail program";
    const Logged cut{true, SessionCore::CutReport("the mail program took no data for 2 seconds")};
    EXPECT_EQ(std::count(log.begin(), log.end(), cut), 1);
    EXPECT_TRUE(SpinUntil([&] { return peer.waitDone(0ms); })) << "the server's connection closed";
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
}

}  // namespace
}  // namespace korvane
