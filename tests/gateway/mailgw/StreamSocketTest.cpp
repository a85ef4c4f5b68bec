// The gateway's own TCP socket: connecting by name or address, the end of a connection that fails or times
// out while connecting, the two directions ending apart, a reset, and a close that waits for everything
// written, also when asked for while connecting.
#include "StreamSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <future>
#include <string>
#include <thread>

#include "LoopClient.h"
#include "LoopbackListener.h"
#include "PrivateNetwork.h"
#include "ScriptedPeer.h"
#include "SilentServer.h"

namespace korvane {
namespace {

using test::DeliverPending;
using test::ScriptedPeer;
using test::SpinUntil;

// Records what a socket reads and says.
struct Reader {
    explicit Reader(StreamSocket& socket) {
        QObject::connect(&socket, &StreamSocket::readyRead, [this, &socket] { received += socket.read(); });
        QObject::connect(&socket, &StreamSocket::connected, [this] { ++connects; });
        QObject::connect(&socket, &StreamSocket::endOfInput, [this] { ++inputEnds; });
        QObject::connect(&socket, &StreamSocket::disconnected, [this] { ++ends; });
    }
    std::string received;
    int connects = 0;
    int inputEnds = 0;
    int ends = 0;
};

// Everything the peer receives until the end of the stream.
std::string ReadToEnd(int fd) {
    std::string received;
    char buffer[65536];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    return received;
}

// A peer on its own thread that takes one connection, sends `last` and ends its stream when there is such a
// last word, and receives everything to the end.
std::future<std::string> ReadingPeer(test::LoopbackListener& listener, std::string last = {}) {
    return std::async(std::launch::async, [&listener, last] {
        const int fd = listener.accept();
        if (!last.empty()) {
            ::send(fd, last.data(), last.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
        }
        std::string bytes = ReadToEnd(fd);
        ::close(fd);
        return bytes;
    });
}

// A host name is looked up and each of its addresses tried in turn (the peer listens on IPv4 only, whatever
// the name's first address is); an address is used as it stands. The peer ending its stream ends only the
// socket's input.
TEST(StreamSocket, ConnectsByNameOrAddressAndCarriesBytesBothWays) {
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        ScriptedPeer peer;
        peer.send("220 hello\r\n").expectLine().send("250 bye\r\n").close();
        peer.start();
        StreamSocket socket;
        Reader reader(socket);
        socket.connectToHost(host, peer.port());
        EXPECT_EQ(reader.connects, 0);  // never from inside the call
        socket.write("EHLO pc1\r\n");   // waits for the connection
        EXPECT_TRUE(SpinUntil([&] { return reader.inputEnds == 1; })) << "the peer's end of its stream";
        EXPECT_EQ(reader.connects, 1);
        EXPECT_EQ(socket.connectFailure(), "");
        EXPECT_EQ(reader.received, "220 hello\r\n250 bye\r\n");
        EXPECT_EQ(peer.receivedOn(0), "EHLO pc1\r\n");
        EXPECT_TRUE(socket.inputEnded());
        socket.disconnectFromHost();
        EXPECT_TRUE(SpinUntil([&] { return reader.ends == 1; })) << "the end after the close";
        EXPECT_EQ(socket.state(), StreamSocket::State::Unconnected);
    }
}

// A connection that cannot be made ends like any other, once, and says why.
TEST(StreamSocket, FailedConnectionEndsOnce) {
    const struct {
        const char* host;
        int port;
        const char* failure;
    } cases[] = {
        {"", test::FreePort(), "host not found"},  // no name to look up
        {"127.0.0.1", test::FreePort(), "Connection refused"},
        {"127.0.0.1", 0, "port 0 is outside the range 1-65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        StreamSocket socket;
        Reader reader(socket);
        socket.connectToHost(c.host, c.port);
        EXPECT_TRUE(SpinUntil([&] { return reader.ends == 1; })) << "the failed connection's end";
        EXPECT_EQ(socket.connectFailure(), c.failure);
        socket.abort();
        ASSERT_TRUE(DeliverPending(socket));
        EXPECT_EQ(reader.ends, 1);
        EXPECT_EQ(reader.connects, 0);
        EXPECT_EQ(reader.received, "");
    }
}

// An address that never answers is given up after the socket's own bound, not the system's retries: while
// a connection to it begun before, and left to the system, still waits.
TEST(StreamSocket, ConnectTimesOut) {
    test::SilentServer server;
    const test::SystemConnectAttempt leftToTheSystem(server.port());
    StreamSocket socket;
    Reader reader(socket);
    socket.setConnectTimeout(std::chrono::milliseconds(300));
    QElapsedTimer elapsed;
    elapsed.start();
    socket.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(SpinUntil([&] { return reader.ends == 1; })) << "the unanswered connection's end";
    EXPECT_TRUE(leftToTheSystem.waiting()) << "the socket waited as long as the system";
    EXPECT_GE(elapsed.elapsed(), 250);  // the loop's timers may fire a little early
    EXPECT_EQ(socket.connectFailure(), "Connection timed out");
    EXPECT_EQ(reader.connects, 0);
}

// A close asked for while connecting waits for the connection and sends what was written first; with nothing
// written it ends at once.
TEST(StreamSocket, CloseWhileConnecting) {
    test::LoopbackListener peer(1);
    std::future<std::string> received = ReadingPeer(peer);
    StreamSocket socket;
    Reader reader(socket);
    socket.connectToHost("127.0.0.1", peer.port());
    socket.write("QUIT\r\n");
    socket.disconnectFromHost();
    EXPECT_EQ(socket.state(), StreamSocket::State::Connecting);
    ASSERT_TRUE(SpinUntil([&] { return reader.ends == 1; })) << "the end once what was written went out";
    EXPECT_EQ(received.get(), "QUIT\r\n");
    EXPECT_EQ(reader.connects, 1);

    StreamSocket idle;
    Reader idleReader(idle);
    idle.connectToHost("127.0.0.1", peer.port());
    idle.disconnectFromHost();
    EXPECT_EQ(idle.state(), StreamSocket::State::Unconnected);
    EXPECT_TRUE(SpinUntil([&] { return idleReader.ends == 1; })) << "the idle socket's end";
}

// The peer ends its stream and goes on reading: the socket reads what came before the end, says so, and
// still delivers what is written to it afterwards; the connection is over once the socket closes too.
TEST(StreamSocket, HalfClosedPeerStillGetsWhatIsWritten) {
    test::LoopbackListener peer(1);
    std::future<std::string> received = ReadingPeer(peer, "QUIT\r\n");
    StreamSocket socket;
    Reader reader(socket);
    socket.connectToHost("127.0.0.1", peer.port());
    ASSERT_TRUE(SpinUntil([&] { return reader.inputEnds == 1; })) << "the peer's end of its stream";
    EXPECT_EQ(reader.received, "QUIT\r\n");
    EXPECT_EQ(socket.state(), StreamSocket::State::Connected);
    ASSERT_TRUE(DeliverPending(socket));
    EXPECT_EQ(reader.ends, 0);
    socket.write("221 bye\r\n");
    socket.disconnectFromHost();
    EXPECT_TRUE(SpinUntil([&] { return reader.ends == 1; })) << "the end after the close";
    EXPECT_EQ(received.get(), "221 bye\r\n");
    EXPECT_EQ(reader.inputEnds, 1);
}

// While reading is paused the peer sends, then closes or resets: nothing is read and no end is told, and once
// reading resumes everything it sent is still read, then the end.
TEST(StreamSocket, WhatCameBeforeTheEndIsReadOnceReadingResumes) {
    const std::string sent(50'000, 'x');  // well within what the system takes unread
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        test::LoopbackListener peer(1);
        std::promise<void> connected;
        std::thread writer([&] {
            const int fd = peer.accept();
            connected.get_future().wait();
            ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
            if (reset) {
                const linger abortive{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            }
            ::close(fd);
        });
        StreamSocket socket;
        Reader reader(socket);
        socket.setReading(false);
        socket.connectToHost("127.0.0.1", peer.port());
        const bool madeConnection = SpinUntil([&] { return reader.connects == 1; });
        connected.set_value();
        if (!madeConnection)
            peer.shutdown();
        writer.join();
        ASSERT_TRUE(madeConnection) << "the connection";
        ASSERT_TRUE(DeliverPending(socket));
        EXPECT_TRUE(reader.received.empty())
            << reader.received.size() << " bytes read while reading was paused";
        EXPECT_EQ(reader.inputEnds + reader.ends, 0);
        socket.setReading(true);
        EXPECT_TRUE(SpinUntil([&] { return reader.inputEnds + reader.ends == 1; })) << "the end, once read";
        EXPECT_TRUE(reader.received == sent) << reader.received.size() << " bytes of " << sent.size();
    }
}

// The peer resets the connection while much is being written to it: the socket ends once, without a
// signal that would end the program.
TEST(StreamSocket, ResetDuringAWrite) {
    test::LoopbackListener peer(1);
    std::thread resetter([&] {
        const int fd = peer.accept();
        char buffer[4096];
        ::recv(fd, buffer, sizeof buffer, 0);  // the first bytes have arrived
        const linger abortive{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(fd);
    });
    StreamSocket socket;
    Reader reader(socket);
    socket.connectToHost("127.0.0.1", peer.port());
    const bool madeConnection = SpinUntil([&] { return reader.connects == 1; });
    const std::string chunk(1 << 20, 'x');
    ::testing::AssertionResult delivered = ::testing::AssertionSuccess();
    // Each piece goes out as far as the loop lets it before the next is written.
    for (int i = 0; madeConnection && delivered && i < 16 && reader.ends == 0; ++i) {
        socket.write(chunk);
        delivered = DeliverPending(socket);
    }
    if (!madeConnection)
        peer.shutdown();
    resetter.join();
    ASSERT_TRUE(madeConnection) << "the connection";
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(SpinUntil([&] { return reader.ends == 1; })) << "the end after the reset";
    socket.write(chunk);  // nothing happens on a connection that is over
    ASSERT_TRUE(DeliverPending(socket));
    EXPECT_EQ(reader.ends, 1);
    EXPECT_EQ(socket.state(), StreamSocket::State::Unconnected);
}

// An IPv6 link-local address whose scope names its interface reaches a peer on that interface.
TEST(StreamSocket, Ipv6ScopeByInterfaceName) {
    if (const std::string why = test::EnterPrivateNetwork(); !why.empty())
        GTEST_SKIP() << why;
    if (const std::string why = test::AddLoopbackAddress6("fe80::1", 64); !why.empty())
        GTEST_SKIP() << why;
    const int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, "fe80::1", &address.sin6_addr);
    address.sin6_scope_id = ::if_nametoindex("lo");
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    StreamSocket socket;
    Reader reader(socket);
    socket.connectToHost("fe80::1%lo", ntohs(address.sin6_port));
    EXPECT_TRUE(SpinUntil([&] { return reader.connects + reader.ends > 0; })) << "the connection's outcome";
    EXPECT_EQ(reader.connects, 1) << socket.connectFailure();
    ::close(listener);
}

// A close asked for while much is still to go out waits until the peer has it all.
TEST(StreamSocket, CloseDeliversEverythingWrittenFirst) {
    // A peer that reads nothing until told, then everything to the end of the stream.
    test::LoopbackListener peer(1);
    std::promise<void> startReading;
    std::future<std::size_t> received = std::async(std::launch::async, [&] {
        const int fd = peer.accept();
        startReading.get_future().wait();
        const std::size_t total = ReadToEnd(fd).size();
        ::close(fd);
        return total;
    });

    StreamSocket socket;
    Reader reader(socket);
    socket.connectToHost("127.0.0.1", peer.port());
    EXPECT_TRUE(SpinUntil([&] { return reader.connects == 1; })) << "the connection";
    const std::string chunk(1 << 20, 'x');
    std::size_t written = 0;
    while (socket.bytesToWrite() == 0) {  // until the system takes no more
        socket.write(chunk);
        written += chunk.size();
    }
    socket.disconnectFromHost();
    EXPECT_EQ(socket.state(), StreamSocket::State::Closing);
    startReading.set_value();
    EXPECT_TRUE(SpinUntil([&] { return reader.ends == 1; })) << "the end once the peer had everything";
    EXPECT_EQ(received.get(), written);
}

}  // namespace
}  // namespace korvane
