// The scripted peer is the yardstick of many byte-exact tests, so its own behaviour is pinned here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "ScriptedPeer.h"

namespace korvane::test {
namespace {

int ConnectTo(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Returns only when recv gives 0 (the peer closed) or an error, so it waits for the script's close
// and blocks against a script that never closes.
std::string ReadAll(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        all.append(buffer, static_cast<size_t>(n));
    return all;
}

// Reads one byte at a time so nothing past the first CR LF is consumed, leaving later bytes in the
// socket; returns what it has if the connection ends first.
std::string ReadLine(int fd) {
    std::string line;
    char c;
    while (line.find("\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1)
        line += c;
    return line;
}

void Write(int fd, const std::string& s) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the test process.
    ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), (ssize_t)s.size());
}

TEST(ScriptedPeer, PlaysScriptAndRecordsExactBytes) {
    ScriptedPeer peer;
    peer.send("+OK hi\r\n").expectLine().send("+OK bye\r\n").close();
    peer.start();
    const int fd = ConnectTo(peer.port());
    ASSERT_GE(fd, 0);
    // The embedded NUL, 8 bytes in all, checks that the peer records raw bytes and loses nothing
    // after a zero byte.
    Write(fd, std::string("QUIT\0x\r\n", 8));
    EXPECT_EQ(ReadAll(fd), "+OK hi\r\n+OK bye\r\n");
    ::close(fd);
    ASSERT_TRUE(peer.waitDone());
    EXPECT_EQ(peer.received(), std::string("QUIT\0x\r\n", 8));
    EXPECT_FALSE(peer.timedOut());
}

TEST(ScriptedPeer, ResponderAnswersEachLineUntilItCloses) {
    ScriptedPeer peer;
    // Lines arrive without CR LF; returning nullopt for QUIT closes the connection, so the read
    // below ends with no answer to QUIT.
    peer.send("220 ready\r\n").respond([](const std::string& line) -> std::optional<std::string> {
        if (line == "QUIT")
            return std::nullopt;
        return "250 " + line + "\r\n";
    });
    peer.start();
    const int fd = ConnectTo(peer.port());
    ASSERT_GE(fd, 0);
    Write(fd, "A\r\nB\r\nQUIT\r\n");
    EXPECT_EQ(ReadAll(fd), "220 ready\r\n250 A\r\n250 B\r\n");
    ::close(fd);
    ASSERT_TRUE(peer.waitDone());
    EXPECT_EQ(peer.receivedLines(), (std::vector<std::string>{"A", "B", "QUIT"}));
}

TEST(ScriptedPeer, ServesSeveralConnectionsInTurn) {
    ScriptedPeer peer;
    // The script is played afresh for each accepted connection, so both clients get the same
    // greeting followed by a close.
    peer.send("hello\r\n").close().connections(2);
    peer.start();
    for (int i = 0; i < 2; ++i) {
        const int fd = ConnectTo(peer.port());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ReadAll(fd), "hello\r\n");
        ::close(fd);
    }
    ASSERT_TRUE(peer.waitDone());
    EXPECT_EQ(peer.acceptedConnections(), 2);
}

TEST(ScriptedPeer, GivesUpWhenNobodyComes) {
    // With a 100 ms step bound and no client, the accept wait times out, so waitDone returns true
    // while timedOut records why.
    ScriptedPeer peer(std::chrono::milliseconds(100));
    peer.send("x");
    peer.start();
    ASSERT_TRUE(peer.waitDone()) << "the peer to give up after its step time-out";
    EXPECT_TRUE(peer.timedOut());
    EXPECT_EQ(peer.acceptedConnections(), 0);
}

// Its bounds are long, so ending a peer must not wait them out: a client that stays silent and connected,
// one that never comes, and a pause each end the peer at once.
TEST(ScriptedPeer, EndingItCutsWhatItWaitsFor) {
    const struct {
        const char* name;
        bool connect;
        std::function<void(ScriptedPeer&)> script;
    } cases[] = {
        {"a silent client", true, [](ScriptedPeer& p) { p.send("hello\r\n").expectLine(); }},
        {"nobody coming", false, [](ScriptedPeer& p) { p.send("hello\r\n"); }},
        {"a pause", true, [](ScriptedPeer& p) { p.send("hello\r\n").pause(std::chrono::hours(1)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One-hour bounds mean the peer can end quickly only if destruction cuts its waits; the
        // heap object lets reset run the destructor on another thread.
        auto peer = std::make_unique<ScriptedPeer>(std::chrono::hours(1));
        c.script(*peer);
        peer->start();
        int fd = -1;
        if (c.connect) {
            fd = ConnectTo(peer->port());
            ASSERT_GE(fd, 0);
            ASSERT_EQ(ReadLine(fd), "hello\r\n");  // so the peer is past its greeting, in the wait
        }
        // Destroying on another thread turns a destructor that waits out its bound into a failed
        // two-minute expectation instead of a hung test.
        auto ended = std::async(std::launch::async, [&] { peer.reset(); });
        EXPECT_EQ(ended.wait_for(std::chrono::minutes(2)), std::future_status::ready)
            << "the peer to end while it still waited";
        // Waits for the destruction in any case, so the peer is gone before the client socket is
        // closed.
        ended.wait();
        if (fd >= 0)
            ::close(fd);
    }
}

}  // namespace
}  // namespace korvane::test
