// Sessions through real loopback sockets toward a scripted server: exact bytes on both wires, also when the
// data log lets other events run, the server's end and the password prompt. Unless a test says otherwise the
// data log is on and written through the program's log writer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "GatewayFixture.h"
#include "LoopClient.h"
#include "ScriptedPeer.h"
#include "SessionCore.h"
#include "TMailGateway.h"

namespace korvane {
namespace {

using namespace std::string_literals;
using test::DeliverPending;
using test::FakeAdmission;
using test::FakePrompter;
using test::FreePort;
using test::LoopClient;
using test::ScriptedPeer;
using test::SpinUntil;

const std::string kSuffix = " [via Velmora 2.01, via.test]";

// A server that accepts whatever comes after the AUTH exchange.
ScriptedPeer::Responder SmtpResponder() {
    auto inData = std::make_shared<bool>(false);
    return [inData](const std::string& line) -> std::optional<std::string> {
        if (*inData) {
            if (line == ".") {
                *inData = false;
                return "250 2.0.0 Ok: queued as A235B\r\n";
            }
            return ""s;
        }
        if (line == "DATA") {
            *inData = true;
            return "354 End data with <CR><LF>.<CR><LF>\r\n";
        }
        if (line == "QUIT")
            return "221 2.0.0 Bye\r\n";
        return "250 2.1.0 Ok\r\n";
    };
}

// The mail program's envelope, one command at a time, each after the answer to the one before.
void SendEnvelopeStepwise(LoopClient& client) {
    client.send("MAIL FROM:<a@b.example>\r\n");
    ASSERT_TRUE(client.waitFor("250 2.1.0 Ok\r\n"));
    client.send("RCPT TO:<c@d.example>\r\n");
    ASSERT_TRUE(client.waitFor("250 2.1.0 Ok\r\n250 2.1.0 Ok\r\n"));
    client.send("DATA\r\n");
    ASSERT_TRUE(client.waitFor("354"));
}

void ScriptAuthPlain(ScriptedPeer& peer) {
    peer.send("220 peer ESMTP\r\n")
        .expectLine()
        .sendPieces({"250-peer\r\n250-PIPELINING\r\n", "250 AUTH PLAIN\r\n"})
        .expectLine()
        .send("235 2.7.0 Authentication successful\r\n");
}

struct RelayFixture : test::GatewayFixture {
    void start(ScriptedPeer& peer) {
        peer.start();
        gateway->Port = peer.port();
        ASSERT_EQ(startGateway(), "");
    }
};

using Logged = test::GatewayFixture::Logged;

const std::string kMessage =
    "From: a@b.example\r\nX-Mailer: Mailer 5\r\nSubject: bytes\r\n\r\n"
    "..leading dot\r\nbare\nLF and bare\rCR\r\n"s +
    "NUL\0byte\r\n"s + "8-bit \xe4\xf6\xfc\xff\r\n" + std::string(5000, 'L') +
    "\r\nX-Mailer: in the body\r\n";

struct Variant {
    const char* name;
    bool dataLog;    // the data log is on: every report lets pending events run once per log line
    bool pipelined;  // the mail program sends the whole transaction at once
};

class FullSession : public RelayFixture, public ::testing::WithParamInterface<Variant> {};

// Every byte the mail program sends reaches the server unchanged but for the suffix of the one mailer
// header, and the mail program gets the server's replies, the AUTH answer as the reply to its EHLO.
TEST_P(FullSession, BytesOnBothWires) {
    formState.UseProtocol = GetParam().dataLog;
    ScriptedPeer peer;
    ScriptAuthPlain(peer);
    peer.respond(SmtpResponder());
    start(peer);

    LoopClient client(gateway->LocalPort);
    ASSERT_TRUE(client.waitFor("220 Velmora ready\r\n"));
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitFor("250 2.7.0 Authentication successful\r\n"));
    EXPECT_EQ(gateway->Status(), TStatus::sOnline);

    const std::string envelope = "MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n";
    if (GetParam().pipelined) {
        client.send(envelope + kMessage + ".\r\nQUIT\r\n");
    } else {
        ASSERT_NO_FATAL_FAILURE(SendEnvelopeStepwise(client));
        // The message in two pieces, the first ending inside a line: the second goes once the server has the
        // first piece's last whole line, so the gateway has read the first on its own.
        client.send(kMessage.substr(0, 100));
        ASSERT_TRUE(SpinUntil([&] { return peer.received().find("bare\rCR\r\n") != std::string::npos; }))
            << "the server got the first piece of the message: " << peer.received();
        client.send(kMessage.substr(100) + ".\r\n");
        ASSERT_TRUE(client.waitFor("queued"));
        client.send("QUIT\r\n");
    }
    ASSERT_TRUE(client.waitFor("221 2.0.0 Bye\r\n"));
    client.close();
    ASSERT_TRUE(SpinUntil([&] { return peer.waitDone(std::chrono::milliseconds(0)); }))
        << "the server's connection ended";

    std::string expectedMessage = kMessage;
    expectedMessage.replace(expectedMessage.find("X-Mailer: Mailer 5"), 18, "X-Mailer: Mailer 5" + kSuffix);
    EXPECT_EQ(peer.receivedOn(0), "EHLO pc1\r\nAUTH PLAIN dXNlcgB1c2VyAHBhc3M=\r\n" + envelope +
                                      expectedMessage + ".\r\nQUIT\r\n");
    EXPECT_EQ(client.received(),
              "220 Velmora ready\r\n250 2.7.0 Authentication successful\r\n250 2.1.0 Ok\r\n250 2.1.0 Ok\r\n"
              "354 End data with <CR><LF>.<CR><LF>\r\n250 2.0.0 Ok: queued as A235B\r\n221 2.0.0 Bye\r\n");

    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], (Logged{true, "EHLO pc1\r\n"}));
    EXPECT_EQ(log[1], (Logged{false, "220 peer ESMTP\r\n"}));
    EXPECT_EQ(log[2], (Logged{true, "EHLO pc1\r\n"}));
    const auto authLine = std::find(log.begin(), log.end(), Logged{true, "AUTH PLAIN ********\r\n"});
    EXPECT_NE(authLine, log.end());
    for (const auto& entry : log)
        EXPECT_EQ(entry.text.find("dXNlcgB1c2VyAHBhc3M="), std::string::npos);
    EXPECT_TRUE(SpinUntil([&] { return disconnects() >= 1; })) << "the session's end reported";
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
    EXPECT_EQ(gateway->Status(), TStatus::sOffline);
}

INSTANTIATE_TEST_SUITE_P(Relay, FullSession,
                         ::testing::Values(Variant{"stepwise", false, false},
                                           Variant{"pipelined", false, true},
                                           Variant{"stepwise_data_log", true, false},
                                           Variant{"pipelined_data_log", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The server closes while relaying: reported, and the mail program's next line cuts its connection.
TEST_F(RelayFixture, ServerClosesWhileRelaying) {
    ScriptedPeer peer;
    ScriptAuthPlain(peer);
    peer.close();
    start(peer);
    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitFor("250 2.7.0"));
    ASSERT_TRUE(SpinUntil([&] { return disconnects() >= 1; })) << "the server's end reported";
    client.send("MAIL FROM:<a@b.example>\r\n");
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(SpinUntil([&] { return disconnects() == 2; })) << "the mail program's end reported";
    // The line was handled, so the server's end had left the mail program connected.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], (Logged{true, "MAIL FROM:<a@b.example>\r\n"}));
    EXPECT_EQ(log.back(), (Logged{true, "Disconnected."}));
}

// After the server's farewell and close (221 after QUIT, or a 421 of its own while the mail program is idle),
// the mail program gets the farewell and then its connection is closed, without closing it itself.
TEST_F(RelayFixture, ServerFarewellClosesTheMailProgram) {
    const struct {
        const char* name;
        std::string command;
        std::string farewell;
    } cases[] = {
        {"quit", "QUIT\r\n", "221 2.0.0 Bye\r\n"},
        {"shutdown", "", "421 4.3.2 Shutting down\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer;
        ScriptAuthPlain(peer);
        if (!c.command.empty())
            peer.expectLine();
        peer.send(c.farewell).close();
        start(peer);
        LoopClient client(gateway->LocalPort);
        client.send("EHLO pc1\r\n");
        ASSERT_TRUE(client.waitFor("250 2.7.0"));
        client.send(c.command);
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(client.received(),
                  "220 Velmora ready\r\n250 2.7.0 Authentication successful\r\n" + c.farewell);
        EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
    }
}

// The server stalls after 2 MB of a 20 MB message, so the gateway stops reading the mail program until the
// server takes more, and then resets: the mail program is not left writing into a connection nobody reads,
// nor waiting for an answer that cannot come; it learns of the end by losing its own connection.
TEST_F(RelayFixture, ServerResetsInTheMiddleOfALargeMessage) {
    const std::string mark = "\r\nX-Mark: two megabytes\r\n";
    const std::string line = std::string(998, 'x') + "\r\n";
    std::string message = "Subject: large\r\n\r\n";
    while (message.size() < 2'000'000)
        message += line;
    message += mark;
    while (message.size() < 20'000'000)
        message += line;

    for (const bool dataLog : {false, true}) {
        SCOPED_TRACE(dataLog ? "data log on" : "data log off");
        formState.UseProtocol = dataLog;
        ScriptedPeer peer;
        ScriptAuthPlain(peer);
        peer.expectLine().send("250 2.1.0 Ok\r\n").expectLine().send("250 2.1.0 Ok\r\n");
        peer.expectLine()
            .send("354 go ahead\r\n")
            .readUntil(mark)
            .pause(std::chrono::milliseconds(500))
            .close();
        start(peer);

        LoopClient client(gateway->LocalPort);
        client.send("EHLO pc1\r\n");
        ASSERT_TRUE(client.waitFor("250 2.7.0"));
        ASSERT_NO_FATAL_FAILURE(SendEnvelopeStepwise(client));
        client.send(message + ".\r\n");

        EXPECT_TRUE(client.waitClosed());
        EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
    }
}

// Counts the time-outs of the timers of one interval, whoever owns them.
class Expiries final : public QObject {
public:
    explicit Expiries(std::chrono::milliseconds interval) : interval_(interval) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* timer = qobject_cast<QTimer*>(watched);
        if (event->type() == QEvent::Timer && timer != nullptr && timer->intervalAsDuration() == interval_)
            ++count;
        return false;
    }

private:
    std::chrono::milliseconds interval_;
};

// The data log takes longer over the server's greeting than the limit for the greeting, letting other events
// run meanwhile until the limit has run out: the session, busy with the greeting it read, is not cut, and the
// mail program gets every answer and completes its message.
TEST_F(RelayFixture, SlowDataLogDoesNotCutASession) {
    constexpr std::chrono::milliseconds kGreeting{4321};  // the one timer of the test with this interval
    makeGateway(OneLimit(&GatewayTimings::greeting, kGreeting));
    Expiries greetingExpiries(kGreeting);
    bool held = false;
    gateway->OnData = [&](bool client, std::string_view text) {
        log.push_back({client, std::string(text)});
        if (!client && text == "220 peer ESMTP\r\n" && !held) {
            held = true;
            EXPECT_TRUE(SpinUntil([&] { return greetingExpiries.count > 0; }))
                << "the limit ran out while the greeting was being logged";
        }
    };
    ScriptedPeer peer;
    ScriptAuthPlain(peer);
    peer.respond(SmtpResponder());
    start(peer);
    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitFor("250 2.7.0"));
    ASSERT_NO_FATAL_FAILURE(SendEnvelopeStepwise(client));
    EXPECT_TRUE(held);
    client.send("Subject: x\r\n\r\nbody\r\n.\r\nQUIT\r\n");
    ASSERT_TRUE(client.waitFor("221 2.0.0 Bye\r\n"));
    EXPECT_TRUE(client.received().ends_with("250 2.0.0 Ok: queued as A235B\r\n221 2.0.0 Bye\r\n"))
        << client.received();
    client.close();
    ASSERT_TRUE(SpinUntil([&] { return peer.waitDone(std::chrono::milliseconds(0)); }))
        << "the server's connection ended";
    const std::string received = peer.receivedOn(0);
    const std::string tail = "DATA\r\nSubject: x\r\n\r\nbody\r\n.\r\nQUIT\r\n";
    ASSERT_GE(received.size(), tail.size()) << received;
    EXPECT_EQ(received.substr(received.size() - tail.size()), tail);
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
}

// The mail program resets its connection right after its message and QUIT, and the gateway learns of it
// while the data log lets other events run in the middle of those lines: every line it read still reaches
// the server.
TEST_F(RelayFixture, MailProgramResetWhileItsLinesAreLogged) {
    ScriptedPeer peer;
    ScriptAuthPlain(peer);
    peer.respond(SmtpResponder());
    start(peer);
    LoopClient client(gateway->LocalPort);
    gateway->OnData = [&](bool fromClient, std::string_view text) {
        log.push_back({fromClient, std::string(text)});
        if (fromClient && text == "Subject: x\r\n") {
            client.reset();
            EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; }))
                << "the gateway learned of the reset while the line was being logged";
        }
    };
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitFor("250 2.7.0"));
    ASSERT_NO_FATAL_FAILURE(SendEnvelopeStepwise(client));
    client.send("Subject: x\r\n\r\nbody\r\n.\r\nQUIT\r\n");
    ASSERT_TRUE(SpinUntil([&] { return peer.waitDone(std::chrono::milliseconds(0)); }))
        << "the server's connection ended";
    const std::string received = peer.receivedOn(0);
    const std::string tail = "DATA\r\nSubject: x\r\n\r\nbody\r\n.\r\nQUIT\r\n";
    ASSERT_GE(received.size(), tail.size()) << received;
    EXPECT_EQ(received.substr(received.size() - tail.size()), tail);
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
}

// A server whose greeting never ends: the mail program gets the gateway's answer, then its connection closes.
TEST_F(RelayFixture, EndlessGreetingEndsTheSessionWithAnAnswer) {
    std::string greeting;
    while (greeting.size() < 100'000)
        greeting += "220-" + std::string(70, 'g') + "\r\n";
    ScriptedPeer peer;
    peer.send(greeting);
    start(peer);
    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(client.waitClosed());
    EXPECT_EQ(client.received(), "220 Velmora ready\r\n" + std::string(SessionCore::kReplyTooLong));
}

// A mail program that ends its stream right after its greeting, with the password prompt open, waits for
// the answer as it would without the prompt: it gets the answer to the AUTH exchange, then its connection
// closes.
TEST_F(RelayFixture, EndOfTheStreamWithThePromptOpen) {
    gateway->EnterPassword = true;
    ScriptedPeer peer;
    ScriptAuthPlain(peer);
    start(peer);
    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    client.endStream();
    ASSERT_TRUE(SpinUntil([&] { return prompter.pending.size() == 1; })) << "the prompt opened";
    ASSERT_TRUE(DeliverPending(*gateway));  // the end of the stream, sent before, has been read
    EXPECT_FALSE(client.closed());
    prompter.answer("typed");
    ASSERT_TRUE(client.waitClosed());
    EXPECT_EQ(client.received(), "220 Velmora ready\r\n250 2.7.0 Authentication successful\r\n");
    EXPECT_TRUE(SpinUntil([&] { return peer.waitDone(std::chrono::milliseconds(0)); }))
        << "the server's connection ended";
    EXPECT_EQ(peer.receivedOn(0), "EHLO pc1\r\nAUTH PLAIN dXNlcgB1c2VyAHR5cGVk\r\n");
}

// An account that asks for its password: the session waits for the prompt without holding up the gateway,
// then authenticates with the typed password; a cancelled prompt answers the mail program.
TEST_F(RelayFixture, PromptedPassword) {
    gateway->EnterPassword = true;
    gateway->Name = "20240101120000";
    ScriptedPeer peer;
    ScriptAuthPlain(peer);
    start(peer);

    LoopClient client(gateway->LocalPort);
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(SpinUntil([&] { return prompter.pending.size() == 1; })) << "the prompt opened";
    EXPECT_EQ(prompter.requests[0].account, "20240101120000");
    EXPECT_EQ(prompter.requests[0].server, "127.0.0.1");
    EXPECT_EQ(prompter.requests[0].user, "user");

    LoopClient other(gateway->LocalPort);  // the gateway goes on serving meanwhile
    EXPECT_TRUE(other.waitFor("220 Velmora ready\r\n"));

    prompter.answer(std::nullopt);
    ASSERT_TRUE(client.waitFor("500 Password entering cancelled or timed-out\r\n"));
    client.send("EHLO pc1\r\n");
    ASSERT_TRUE(SpinUntil([&] { return prompter.pending.size() == 1; })) << "the second prompt opened";
    prompter.answer("typed");
    ASSERT_TRUE(client.waitFor("250 2.7.0"));
    client.close();
    ASSERT_TRUE(SpinUntil([&] { return peer.waitDone(std::chrono::milliseconds(0)); }))
        << "the server's connection ended";
    EXPECT_EQ(peer.receivedOn(0), "EHLO pc1\r\nAUTH PLAIN dXNlcgB1c2VyAHR5cGVk\r\n");
}

// The mail program gives up while its prompt is open (a plain close would look like the end of its stream
// only, after which it still gets its answer): the late answer finds nothing and does nothing. The next
// session, which asks for nothing, makes the one connection the server gets.
TEST_F(RelayFixture, PromptAnsweredAfterTheClientLeft) {
    gateway->EnterPassword = true;
    ScriptedPeer peer;
    peer.send("220 peer\r\n").close().connections(2);
    start(peer);
    {
        LoopClient client(gateway->LocalPort);
        client.send("EHLO pc1\r\n");
        ASSERT_TRUE(SpinUntil([&] { return prompter.pending.size() == 1; })) << "the prompt opened";
        client.reset();
    }
    ASSERT_TRUE(SpinUntil([&] { return disconnects() == 1; })) << "the mail program's end reported";
    ASSERT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "the session gone";
    prompter.answer("late");

    gateway->EnterPassword = false;
    LoopClient next(gateway->LocalPort);
    next.send("EHLO pc2\r\n");
    ASSERT_TRUE(SpinUntil([&] {
        return std::count(log.begin(), log.end(), Logged{false, "220 peer\r\n"}) > 0;
    })) << "the next session's server greeted";
    EXPECT_EQ(peer.acceptedConnections(), 1) << "the late answer connected to the server as well";
}

}  // namespace
}  // namespace korvane
