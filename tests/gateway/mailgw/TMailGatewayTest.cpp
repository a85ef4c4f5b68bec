// The gateway's listener: starting and stopping, admission, the client limit, ends of sessions.
#include "TMailGateway.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GatewayFixture.h"
#include "LoopClient.h"
#include "PrivateNetwork.h"
#include "SessionCore.h"
#include "SilentServer.h"

namespace korvane {
namespace {

using test::FakeAdmission;
using test::FreePort;
using test::LoopClient;
using test::SpinUntil;

using test::GatewayFixture;

// Fills every place of the gateway with a served client.
std::vector<std::unique_ptr<LoopClient>> FillAllPlaces(int port) {
    std::vector<std::unique_ptr<LoopClient>> clients;
    for (int i = 0; i < TMailGateway::kMaxClients; ++i) {
        clients.push_back(std::make_unique<LoopClient>(port));
        EXPECT_TRUE(clients.back()->waitFor("220 Velmora ready\r\n")) << "client " << i;
    }
    return clients;
}

TEST_F(GatewayFixture, StartTwiceListensOnce) {
    EXPECT_EQ(startGateway(), "");
    EXPECT_EQ(gateway->Start(), "");
    EXPECT_TRUE(gateway->listening());
    LoopClient client(gateway->LocalPort);
    EXPECT_TRUE(client.waitFor("220 Velmora ready\r\n"));
}

// Every failure to listen comes back as a reason text, and the gateway is not listening.
TEST_F(GatewayFixture, StartFailuresAreReasons) {
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::AnyIPv4, 0));
    for (const int port : {static_cast<int>(occupant.serverPort()), 0, -1, 65536, 100000}) {
        TMailGateway other(nullptr, GatewayServices{&admission, nullptr, {}, "via.test", kTimings});
        other.LocalPort = port;
        EXPECT_NE(other.Start(), "") << port;
        EXPECT_FALSE(other.listening()) << port;
    }
}

TEST_F(GatewayFixture, StopEndsListeningAndSessionsAndStartServesAgain) {
    ASSERT_EQ(startGateway(), "");
    LoopClient first(gateway->LocalPort);
    LoopClient second(gateway->LocalPort);
    ASSERT_TRUE(first.waitFor("220 Velmora ready\r\n"));
    ASSERT_TRUE(second.waitFor("220 Velmora ready\r\n"));
    gateway->Stop();
    EXPECT_FALSE(gateway->listening());
    EXPECT_TRUE(first.waitClosed());
    EXPECT_TRUE(second.waitClosed());
    EXPECT_TRUE(SpinUntil([&] { return disconnects() == 2; })) << "both sessions' ends reported";
    LoopClient refusedByTheSystem(gateway->LocalPort);
    EXPECT_TRUE(refusedByTheSystem.waitClosed()) << "nothing listens after the stop";

    ASSERT_EQ(gateway->Start(), "");
    LoopClient again(gateway->LocalPort);
    EXPECT_TRUE(again.waitFor("220 Velmora ready\r\n"));
}

// A refused client gets exactly the refusal, without a line end and without the banner, and its end is
// reported like any other.
TEST_F(GatewayFixture, RefusedClientGetsExactlyTheRefusal) {
    admission.admit = false;
    ASSERT_EQ(startGateway(), "");
    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitClosed());
    EXPECT_EQ(client.received(), "500 You're not allowed to connect to this server.");
    EXPECT_EQ(admission.asked, std::vector<std::string>{"127.0.0.1"});
    ASSERT_TRUE(SpinUntil([&] { return disconnects() == 1; })) << "the refused client's end reported";
    EXPECT_EQ(log.size(), 1u);  // the refused client's line is never handled
    EXPECT_EQ(gateway->Status(), TStatus::sOffline);
    EXPECT_EQ(gateway->connectionCount(), 0);
}

// At most 20 clients are served at once: the 21st gets the busy text and is closed; once one leaves, the
// next is served again.
TEST_F(GatewayFixture, TwentyFirstClientIsBusy) {
    ASSERT_EQ(startGateway(), "");
    const auto clients = FillAllPlaces(gateway->LocalPort);
    LoopClient busy(gateway->LocalPort);
    ASSERT_TRUE(busy.waitClosed());
    EXPECT_EQ(busy.received(), "Sorry, too many clients connected\r\n");
    for (const auto& c : clients)
        EXPECT_EQ(c->received(), "220 Velmora ready\r\n");

    clients.front()->close();
    ASSERT_TRUE(SpinUntil([&] { return disconnects() == 2; })) << "the busy client's end and the first's";
    LoopClient next(gateway->LocalPort);
    EXPECT_TRUE(next.waitFor("220 Velmora ready\r\n"));
    // Answered after the banner: the gateway serves it, rather than closing it behind the banner.
    next.send("NOOP\r\n");
    EXPECT_TRUE(next.waitFor("500 Syntax error"));
    EXPECT_FALSE(next.closed());
}

// A refused client is not counted: it never gets the busy text, even with every place taken.
TEST_F(GatewayFixture, RefusalComesBeforeTheClientCount) {
    ASSERT_EQ(startGateway(), "");
    const auto clients = FillAllPlaces(gateway->LocalPort);
    admission.admit = false;
    LoopClient refused(gateway->LocalPort);
    ASSERT_TRUE(refused.waitClosed());
    EXPECT_EQ(refused.received(), "500 You're not allowed to connect to this server.");
}

// The mail program greets, and the gateway cannot reach the real server: the mail program gets 421 with the
// reason (one of `reasons`) and its connection is closed; the data log shows the reason. `answeredFirst`,
// asked as the connection closes, tells whether the gateway answered before something slower would have.
void ExpectAnswered421(
    GatewayFixture& f, const std::vector<std::string>& reasons,
    const std::function<bool()>& answeredFirst = [] { return true; }) {
    ASSERT_EQ(f.startGateway(), "");
    LoopClient client(f.gateway->LocalPort);
    ASSERT_TRUE(client.waitFor("220 Velmora ready\r\n"));
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitClosed());
    EXPECT_TRUE(answeredFirst()) << "the answer came no sooner than the system's own";
    const auto reason = std::find_if(reasons.begin(), reasons.end(), [&](const std::string& r) {
        return client.received() == "220 Velmora ready\r\n421 Cannot connect to the SMTP server (" + r +
                                        "), closing connection\r\n";
    });
    ASSERT_NE(reason, reasons.end()) << client.received();
    const std::string logged =
        "Cannot connect to " + f.gateway->Server + ":" + std::to_string(f.gateway->Port) + ": " + *reason;
    EXPECT_TRUE(SpinUntil([&] { return f.disconnects() == 2; })) << "both ends reported";
    EXPECT_EQ(f.log,
              (std::vector<GatewayFixture::Logged>{
                  {true, "EHLO pc1\r\n"}, {true, logged}, {true, "Disconnected."}, {true, "Disconnected."}}));
    EXPECT_TRUE(SpinUntil([&] { return f.gateway->connectionCount() == 0; })) << "the session gone";
}

// Short enough to wait for in a test of the connect time-out.
constexpr GatewayTimings kShortConnect =
    GatewayFixture::OneLimit(&GatewayTimings::connect, std::chrono::seconds(3));

TEST_F(GatewayFixture, ServerThatRefusesIsAnswered) {
    gateway->Port = FreePort();
    ExpectAnswered421(*this, {"Connection refused"});
}

// A silent address would take the system's own retries, minutes; the gateway's bound ends it: the answer
// comes while a connection to the same address, begun before the gateway's and left to the system, still
// waits.
TEST_F(GatewayFixture, ServerThatNeverAnswersIsAnswered) {
    makeGateway(kShortConnect);
    test::SilentServer server;
    gateway->Port = server.port();
    const test::SystemConnectAttempt leftToTheSystem(server.port());
    ExpectAnswered421(*this, {"Connection timed out"}, [&] { return leftToTheSystem.waiting(); });
}

// A server port outside the range counts as a failed connection, not as some other port.
TEST_F(GatewayFixture, ServerPortOutsideTheRangeIsAnswered) {
    gateway->Port = 65536 + 25;
    ExpectAnswered421(*this, {"port 65561 is outside the range 1-65535"});
}

// A name that no resolver knows, looked up where no name server can be reached: the resolver then says it
// failed, or takes longer than the gateway's bound, which only that bound's own reason can tell.
TEST_F(GatewayFixture, ServerNameThatCannotBeResolvedIsAnswered) {
    if (const std::string why = test::EnterPrivateNetwork(); !why.empty())
        GTEST_SKIP() << why;
    makeGateway(kShortConnect);
    gateway->Server = "no-such-host.invalid";
    ExpectAnswered421(*this, {"host not found", "host lookup failed", "host lookup timed out"});
}

// The server accepts and closes before it greets, or greets with a refusal and closes: the mail program gets
// the gateway's 421, or the server's own, as the answer to its greeting, and its connection is closed.
TEST_F(GatewayFixture, ServerThatEndsBeforeRelayingReachesTheMailProgram) {
    const struct {
        const char* name;
        std::string greeting;
        std::string answer;
    } cases[] = {
        {"close", "", std::string(SessionCore::kServerClosed)},
        {"busy", "421 4.7.0 Too many connections\r\n", "421 4.7.0 Too many connections\r\n"},
    };
    for (const auto& c : cases) {
        for (const bool dataLog : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dataLog ? ", data log on" : ", data log off"));
            formState.UseProtocol = dataLog;
            QTcpServer closing;
            ASSERT_TRUE(closing.listen(QHostAddress::LocalHost, 0));
            QObject::connect(&closing, &QTcpServer::newConnection, [&] {
                QTcpSocket* server = closing.nextPendingConnection();
                server->write(c.greeting.data(), static_cast<qint64>(c.greeting.size()));
                server->disconnectFromHost();
            });
            makeGateway(kTimings);
            gateway->Port = closing.serverPort();
            ASSERT_EQ(startGateway(), "");
            LoopClient client(gateway->LocalPort);
            ASSERT_TRUE(client.waitFor("220 Velmora ready\r\n"));
            client.send("EHLO pc1\r\n");
            ASSERT_TRUE(client.waitClosed());
            EXPECT_EQ(client.received(), "220 Velmora ready\r\n" + c.answer);
            EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
            gateway.reset();
            log.clear();
        }
    }
}

// With no server set, the first greeting stops the whole gateway.
TEST_F(GatewayFixture, EmptyServerStopsTheGateway) {
    gateway->Server.clear();
    ASSERT_EQ(startGateway(), "");
    LoopClient client(gateway->LocalPort);
    client.send("HELO pc1\r\n");
    EXPECT_TRUE(client.waitClosed());
    EXPECT_FALSE(gateway->listening());
}

// Freeing a gateway with open sessions, one of them connecting to its server, cuts them and reports nothing
// more: the next report is one of a gateway made afterwards, which anything still due from the freed one
// would have come before.
TEST_F(GatewayFixture, DestructionCutsSessionsWithoutReports) {
    test::SilentServer server;  // the server connection stays under way
    gateway->Port = server.port();
    ASSERT_EQ(startGateway(), "");
    LoopClient first(gateway->LocalPort);
    LoopClient second(gateway->LocalPort);
    ASSERT_TRUE(first.waitFor("220"));
    ASSERT_TRUE(second.waitFor("220"));
    second.send("EHLO pc1\r\n");
    // Logged as it is handled, right before the server connection begins.
    ASSERT_TRUE(SpinUntil([&] { return !log.empty(); })) << "the greeting handled";
    ASSERT_EQ(log, (std::vector<Logged>{{true, "EHLO pc1\r\n"}}));
    gateway.reset();
    EXPECT_TRUE(first.waitClosed());
    EXPECT_TRUE(second.waitClosed());

    makeGateway(kTimings);
    ASSERT_EQ(startGateway(), "");
    LoopClient later(gateway->LocalPort);
    ASSERT_TRUE(later.waitFor("220 Velmora ready\r\n"));
    later.send("NOOP\r\n");
    ASSERT_TRUE(SpinUntil([&] { return log.size() > 1; })) << "the later gateway's report";
    EXPECT_EQ(log[1], (Logged{true, "NOOP\r\n"})) << "reported after the gateway was freed";
}

// The account is removed while its gateway is still admitting a client (the filter's log writer lets events
// run): the gateway goes once its handler has returned, and the client is cut.
TEST_F(GatewayFixture, DisposedWhileAdmittingAClient) {
    ASSERT_EQ(startGateway(), "");
    const int port = gateway->LocalPort;
    const QPointer<TMailGateway> alive(gateway.get());
    admission.whileChecking = [&] {
        TMailGateway::Dispose(gateway.release());
        QCoreApplication::processEvents();
        EXPECT_FALSE(alive.isNull());
    };
    LoopClient client(port);
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(SpinUntil([&] { return alive.isNull(); })) << "the disposed gateway freed";
    EXPECT_EQ(client.received(), "");
}

// The data log's handler removes the gateway's account and lets other events run before it returns, as the
// log writer does: the gateway, and the handler with what it holds, stay until the handler has returned, and
// nothing more is reported.
TEST_F(GatewayFixture, DisposedFromItsDataLog) {
    ASSERT_EQ(startGateway(), "");
    const int port = gateway->LocalPort;
    const QPointer<TMailGateway> alive(gateway.get());
    int reports = 0;
    gateway->OnData = [&, held = std::string(64, 'h')](bool, std::string_view) {
        ++reports;
        TMailGateway::Dispose(gateway.release());
        QCoreApplication::processEvents();
        EXPECT_FALSE(alive.isNull());
        EXPECT_EQ(held, std::string(64, 'h'));
    };
    LoopClient client(port);
    client.send("EHLO pc1\r\n");
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(SpinUntil([&] { return alive.isNull(); })) << "the disposed gateway freed";
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace korvane
