/*
 * Tests MailConnection over loopback sockets against a ScriptedPeer, which it finds by service
 * name through FakeResolver. Connect resolves the host and service and then connects. Send, Queue
 * and Abort decide which bytes leave, and ReadLine and GetChar read through the connection's
 * buffer. Received and Waiting show unread data without taking it. The tests cover lookups,
 * failure codes, large sends, a peer that closes, terminators split across receives, and data sent
 * unasked.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "FakeResolver.h"
#include "MailConnection.h"
#include "ScriptedPeer.h"
#include "ServerProcess.h"

namespace korvane::oskelt {
namespace {

using korvane::test::ScriptedPeer;
using namespace std::chrono_literals;

// A connection to a scripted peer, found through the service name "peer".
struct PeerConnection {
    // The peer is started first, then its port is registered under the service name "peer".
    explicit PeerConnection(ScriptedPeer& peer) {
        peer.start();
        resolver.Service("peer", peer.port());
    }
    test::FakeResolver resolver;
    // Members are built in declaration order, so the resolver exists before the connection is
    // handed it.
    MailConnection connection{resolver};
};

TEST(MailConnectionConnect, DottedAddressNeedsNoHostLookup) {
    ScriptedPeer peer;
    peer.send("+OK hello\r\n");
    PeerConnection c(peer);
    MailConnection& connection = c.connection;
    test::FakeResolver& resolver = c.resolver;
    // A dotted address is parsed directly, so the host lookup count stays at zero.
    ASSERT_EQ(0, connection.Connect("127.0.0.1", "peer"));
    EXPECT_EQ(0, resolver.hostLookups);
    std::string line;
    bool terminated = false;
    connection.ReadLine(line, 256, terminated);
    EXPECT_EQ("+OK hello", line);
    EXPECT_TRUE(terminated);
}

TEST(MailConnectionConnect, HostNameIsLookedUp) {
    ScriptedPeer peer;
    PeerConnection c(peer);
    MailConnection& connection = c.connection;
    test::FakeResolver& resolver = c.resolver;
    // A host name goes through LookupHost once; the fake passes "localhost" on to the system.
    EXPECT_EQ(0, connection.Connect("localhost", "peer"));
    EXPECT_EQ(1, resolver.hostLookups);
}

TEST(MailConnectionConnect, ServicesAreFoundByNameOnly) {
    SystemResolver system;
    in_port_t port = 0;
    // The real services database is queried with no protocol.
    ASSERT_EQ(0, system.LookupService("pop3", nullptr, port)) << "the services database lists pop3";
    EXPECT_EQ(110, ntohs(port));
    ASSERT_EQ(0, system.LookupService("smtp", nullptr, port));
    EXPECT_EQ(25, ntohs(port));
    // A port number given as the service is not a service name and fails. So Connect with "110"
    // fails and leaves the connection unconnected.
    EXPECT_NE(0, system.LookupService("110", nullptr, port));

    MailConnection connection(system);
    EXPECT_NE(0, connection.Connect("127.0.0.1", "110"));
    EXPECT_FALSE(connection.connected());
}

TEST(MailConnectionConnect, FailuresGiveNonZeroCodes) {
    test::FakeResolver resolver;
    // The service resolves to a free loopback port, and the connect to it is expected to fail.
    resolver.Service("closed", korvane::test::FreeLoopbackPort());
    {
        MailConnection refused(resolver);
        EXPECT_NE(0, refused.Connect("127.0.0.1", "closed"));
    }
    {
        MailConnection unknownHost(resolver);
        EXPECT_NE(0, unknownHost.Connect("no-such-host.invalid", "closed"));
        // The resolver is shared across the blocks, and only this block looks up a host; the first
        // used a dotted address.
        EXPECT_EQ(1, resolver.hostLookups);
    }
    {
        MailConnection unknownService(resolver);
        EXPECT_NE(0, unknownService.Connect("127.0.0.1", "no-such-service-name"));
    }
}

TEST(MailConnectionSend, LargeSendsArriveWhole) {
    ScriptedPeer peer;
    peer.readUntil("END\r\n");
    PeerConnection c(peer);
    MailConnection& connection = c.connection;
    ASSERT_EQ(0, connection.Connect("127.0.0.1", "peer"));

    std::string big;
    // Some 3 MB of numbered lines, so any loss or reordering shows in the comparison below.
    for (int i = 0; big.size() < 3'000'000; ++i)
        big += "line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(connection.Send(big));
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(connection.Queue("q" + std::to_string(i) + "\r\n"));
    ASSERT_TRUE(connection.Send("END\r\n"));
    // Shutdown lets the peer see the end after END; waitDone returns once the peer's script is
    // through.
    connection.Shutdown();
    ASSERT_TRUE(peer.waitDone());

    std::string expected = big;
    for (int i = 0; i < 5000; ++i)
        expected += "q" + std::to_string(i) + "\r\n";
    expected += "END\r\n";
    EXPECT_EQ(expected, peer.received());
}

TEST(MailConnectionSend, ClosedPeerFailsTheSendWithoutASignal) {
    ScriptedPeer peer;
    // The peer sends one line and closes its end.
    peer.send("220 bye\r\n").close();
    PeerConnection c(peer);
    MailConnection& connection = c.connection;
    ASSERT_EQ(0, connection.Connect("127.0.0.1", "peer"));
    ASSERT_TRUE(peer.waitDone());

    // The first sends may still be taken by the kernel; a later one meets the reset. SIGPIPE would end
    // the test program here.
    const std::string chunk(64 * 1024, 'x');
    bool failed = false;
    const auto deadline = std::chrono::steady_clock::now() + 2min;
    // The two-minute deadline bounds the loop.
    while (!failed && std::chrono::steady_clock::now() < deadline)
        failed = !connection.Send(chunk);
    ASSERT_TRUE(failed) << "a send to meet the closed connection";
    EXPECT_TRUE(connection.sendFailed());
    // A failed send marks the connection both as failed to send and as lost.
    EXPECT_TRUE(connection.lost());
    // Given up: nothing is sent any more. What the peer said before it went is still read, and then the
    // end, at once: nothing more can come.
    EXPECT_FALSE(connection.Send(".\r\n"));
    std::string line;
    bool terminated = false;
    connection.ReadLine(line, 256, terminated);
    // The line that arrived before the close is still delivered whole.
    EXPECT_EQ("220 bye", line);
    EXPECT_TRUE(terminated);
    // Once the buffered data is read, the end is reported at once.
    EXPECT_EQ(LineReader::kEnd, connection.GetChar());
    EXPECT_TRUE(connection.ended());
}

TEST(MailConnectionRead, TerminatorSplitAcrossReceives) {
    ScriptedPeer peer;
    // The pieces go out 50 ms apart, so the CR and the LF of a line arrive in different receives.
    peer.sendPieces({"abc\r", "\ndef", "\r", "\n+OK\r\n"}, 50ms).close();
    PeerConnection c(peer);
    MailConnection& connection = c.connection;
    ASSERT_EQ(0, connection.Connect("127.0.0.1", "peer"));
    std::string line;
    bool terminated = false;
    for (const char* expected : {"abc", "def", "+OK"}) {
        connection.ReadLine(line, 256, terminated);
        EXPECT_EQ(expected, line);
        EXPECT_TRUE(terminated);
    }
    // After the close, a read gives an unterminated piece and the connection reports its end.
    connection.ReadLine(line, 256, terminated);
    EXPECT_FALSE(terminated);
    EXPECT_TRUE(connection.ended());
}

TEST(MailConnectionAbort, NothingQueuedLeavesAndThePeerSeesTheClose) {
    ScriptedPeer peer;
    PeerConnection c(peer);
    MailConnection& connection = c.connection;
    ASSERT_EQ(0, connection.Connect("127.0.0.1", "peer"));
    ASSERT_TRUE(connection.Send("DATA\r\n"));
    ASSERT_TRUE(connection.Queue("partial line\r\n"));
    // Abort drops the queued partial line, and no send succeeds afterwards. The peer receives only
    // what Send had already pushed.
    connection.Abort();
    EXPECT_FALSE(connection.Send(".\r\n"));
    ASSERT_TRUE(peer.waitDone()) << "the peer to see the close";
    EXPECT_EQ("DATA\r\n", peer.received());
}

// What a server sent unasked is found where it waits: read into the buffer, or still in the system's.
TEST(MailConnectionUnasked, FoundReceivedOrWaitingAndNeverTaken) {
    ScriptedPeer peer;
    // Both lines arrive together. The peer then waits for a line from the client, sends one stray
    // line and closes.
    peer.send("+OK one\r\n+OK two\r\n").expectLine().send("stray\r\n").close();
    PeerConnection c(peer);
    MailConnection& connection = c.connection;
    ASSERT_EQ(0, connection.Connect("127.0.0.1", "peer"));
    std::string line;
    bool terminated = false;
    connection.ReadLine(line, 256, terminated);
    ASSERT_EQ("+OK one", line);
    // Received returns the bytes in the connection's buffer that have not been read yet.
    EXPECT_EQ("+OK two\r\n", connection.Received());  // came with the first line
    connection.ReadLine(line, 256, terminated);
    // Nothing more until the peer is asked.
    const MailConnection* self[] = {&connection};
    EXPECT_EQ("", connection.Received());
    EXPECT_FALSE(MailConnection::AnyWaiting(self));
    // Waiting looks at data still held in the system's buffer.
    EXPECT_EQ("", connection.Waiting());

    ASSERT_TRUE(connection.Send("go\r\n"));
    ASSERT_TRUE(peer.waitDone());  // it has sent the stray line and closed
    EXPECT_EQ("", connection.Received());
    EXPECT_TRUE(MailConnection::AnyWaiting(self));
    EXPECT_EQ("stray\r\n", connection.Waiting());
    // Waiting only looked: the stray line is still read here.
    connection.ReadLine(line, 256, terminated);  // looking took nothing
    EXPECT_EQ("stray", line);
    // The close makes the socket readable, but nothing waits.
    EXPECT_EQ("", connection.Waiting());
}

TEST(MailConnection, ParseAddressIsTheDottedParse) {
    // The parse gives the address in network byte order. A name or an empty string gives
    // INADDR_NONE, with no lookup.
    EXPECT_EQ(htonl(0x7F000001), MailConnection::ParseAddress("127.0.0.1"));
    EXPECT_EQ(INADDR_NONE, MailConnection::ParseAddress("localhost"));
    EXPECT_EQ(INADDR_NONE, MailConnection::ParseAddress(""));
}

}  // namespace
}  // namespace korvane::oskelt
