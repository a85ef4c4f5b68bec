// The scripted peer is the yardstick of many byte-exact tests, so its own behaviour is pinned here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

std::string ReadAll(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) all.append(buffer, static_cast<size_t>(n));
    return all;
}

void Write(int fd, const std::string& s) { ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), (ssize_t)s.size()); }

TEST(ScriptedPeer, PlaysScriptAndRecordsExactBytes) {
    ScriptedPeer peer;
    peer.send("+OK hi\r\n").expectLine().send("+OK bye\r\n").close();
    peer.start();
    const int fd = ConnectTo(peer.port());
    ASSERT_GE(fd, 0);
    Write(fd, std::string("QUIT\0x\r\n", 8));
    EXPECT_EQ(ReadAll(fd), "+OK hi\r\n+OK bye\r\n");
    ::close(fd);
    ASSERT_TRUE(peer.waitDone());
    EXPECT_EQ(peer.received(), std::string("QUIT\0x\r\n", 8));
    EXPECT_FALSE(peer.timedOut());
}

TEST(ScriptedPeer, ResponderAnswersEachLineUntilItCloses) {
    ScriptedPeer peer;
    peer.send("220 ready\r\n").respond([](const std::string& line) -> std::optional<std::string> {
        if (line == "QUIT") return std::nullopt;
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
    ScriptedPeer peer(std::chrono::milliseconds(100));
    peer.send("x");
    peer.start();
    ASSERT_TRUE(peer.waitDone(std::chrono::seconds(5)));
    EXPECT_TRUE(peer.timedOut());
    EXPECT_EQ(peer.acceptedConnections(), 0);
}

}  // namespace
}  // namespace korvane::test
