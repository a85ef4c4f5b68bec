// The gateway's own TCP socket: connecting by name or address, the end of a connection that fails to connect,
// and a close that waits for everything written.
#include "StreamSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>

#include "LoopClient.h"
#include "ScriptedPeer.h"

namespace korvane {
namespace {

using test::ScriptedPeer;
using test::SpinUntil;

// Records what a socket reads and whether it has ended.
struct Reader {
    explicit Reader(StreamSocket& socket) {
        QObject::connect(&socket, &StreamSocket::readyRead, [this, &socket] { received += socket.read(); });
        QObject::connect(&socket, &StreamSocket::disconnected, [this] { ++ends; });
    }
    std::string received;
    int ends = 0;
};

// A host name is looked up and each of its addresses tried in turn (the peer listens on IPv4 only, whatever
// the name's first address is); an address is used as it stands.
TEST(StreamSocket, ConnectsByNameOrAddressAndCarriesBytesBothWays) {
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        ScriptedPeer peer;
        peer.send("220 hello\r\n").expectLine().send("250 bye\r\n").close();
        peer.start();
        StreamSocket socket;
        Reader reader(socket);
        socket.connectToHost(host, peer.port());
        socket.write("EHLO pc1\r\n");  // waits for the connection
        EXPECT_TRUE(SpinUntil([&] { return reader.ends == 1; }));
        EXPECT_EQ(reader.received, "220 hello\r\n250 bye\r\n");
        EXPECT_EQ(peer.receivedOn(0), "EHLO pc1\r\n");
        EXPECT_EQ(socket.state(), StreamSocket::State::Unconnected);
    }
}

// A connection that cannot be made ends like any other, once.
TEST(StreamSocket, FailedConnectionEndsOnce) {
    for (const char* host : {"", "127.0.0.1"}) {  // no name to look up; nobody listening
        SCOPED_TRACE(host);
        StreamSocket socket;
        Reader reader(socket);
        socket.connectToHost(host, test::FreePort());
        EXPECT_TRUE(SpinUntil([&] { return reader.ends == 1; }, 20000));
        socket.abort();
        test::SpinFor(20);
        EXPECT_EQ(reader.ends, 1);
        EXPECT_EQ(reader.received, "");
    }
}

// A close asked for while much is still to go out waits until the peer has it all.
TEST(StreamSocket, CloseDeliversEverythingWrittenFirst) {
    // A peer that reads nothing until told, then everything to the end of the stream.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener, 1), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::promise<void> startReading;
    std::future<std::size_t> received = std::async(std::launch::async, [&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        startReading.get_future().wait();
        std::size_t total = 0;
        char buffer[65536];
        for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(peer);
        return total;
    });

    StreamSocket socket;
    Reader reader(socket);
    socket.connectToHost("127.0.0.1", ntohs(address.sin_port));
    EXPECT_TRUE(SpinUntil([&] { return socket.state() == StreamSocket::State::Connected; }));
    const std::string chunk(1 << 20, 'x');
    std::size_t written = 0;
    while (socket.bytesToWrite() == 0) {  // until the system takes no more
        socket.write(chunk);
        written += chunk.size();
    }
    socket.disconnectFromHost();
    EXPECT_EQ(socket.state(), StreamSocket::State::Closing);
    startReading.set_value();
    EXPECT_TRUE(SpinUntil([&] { return reader.ends == 1; }, 30000));
    ::shutdown(listener, SHUT_RDWR);  // the peer never waits for ever, also when connecting failed
    EXPECT_EQ(received.get(), written);
    ::close(listener);
}

}  // namespace
}  // namespace korvane
