// The handshake of a session: greeting, HELO/EHLO toward the server, the AUTH exchange of each method and
// the reply the mail program gets for its greeting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SessionHarness.h"

namespace korvane {
namespace {

using namespace std::string_literals;
using test::Harness;
using test::RecordingIo;
using test::TestAccount;
using Report = RecordingIo::Report;

struct Step {
    std::string serverReply;   // what the server sends
    std::string gatewaySends;  // what the gateway answers it with
    std::string logged;        // how the data log shows that answer
};

struct MethodCase {
    const char* name;
    TLoginType login;
    std::string user;
    std::string password;
    std::vector<Step> steps;  // after the greeting and the EHLO reply
    std::string finalReply;   // the server's answer to the last AUTH message
    std::string clientGets;   // what the mail program receives for its EHLO
};

const std::string kGreeting = "220 smtp.example.net ESMTP\r\n";
const std::string kEhloReply = "250-smtp.example.net\r\n250-AUTH PLAIN LOGIN CRAM-MD5\r\n250 HELP\r\n";

const MethodCase kMethods[] = {
    {"plain",
     TLoginType::lPlain,
     "user",
     "pass",
     {{kEhloReply, "AUTH PLAIN dXNlcgB1c2VyAHBhc3M=\r\n", "AUTH PLAIN ********\r\n"}},
     "235 2.7.0 Authentication successful\r\n",
     "250 2.7.0 Authentication successful\r\n"},
    {"login",
     TLoginType::lLogin,
     "user",
     "pass",
     {{kEhloReply, "AUTH LOGIN\r\n", "AUTH LOGIN\r\n"},
      {"334 VXNlcm5hbWU6\r\n", "dXNlcg==\r\n", "dXNlcg==\r\n"},
      {"334 UGFzc3dvcmQ6\r\n", "cGFzcw==\r\n", "********\r\n"}},
     "235 2.7.0 Authentication successful\r\n",
     "250 2.7.0 Authentication successful\r\n"},
    {"cram-md5",
     TLoginType::lCramMD5,
     "tim",
     "tanstaaftanstaaf",
     {{kEhloReply, "AUTH CRAM-MD5\r\n", "AUTH CRAM-MD5\r\n"},
      {"334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n",
       "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\r\n",
       "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\r\n"}},
     "235 Authentication succeeded\r\n",
     "250 Authentication succeeded\r\n"},
};

GatewayAccount AccountFor(const MethodCase& m) {
    GatewayAccount account = TestAccount(m.login);
    account.Username = m.user;
    account.Password = m.password;
    return account;
}

// Exact bytes to the server, the masked data log in its order and the mail program's reply, per method.
TEST(SessionHandshake, EachMethodExactBytesAndLog) {
    for (const auto& m : kMethods) {
        SCOPED_TRACE(m.name);
        Harness h(AccountFor(m));
        h.core->clientData("EHLO pc1\r\n");
        ASSERT_EQ(h.io.connects, (std::vector<std::pair<std::string, int>>{{"smtp.example.net", 587}}));
        EXPECT_EQ(h.io.toClient, "");  // the mail program waits for the server's answer to the AUTH exchange

        std::vector<Report> log = {{true, "EHLO pc1\r\n"}};
        std::string wire;
        EXPECT_EQ(h.core->awaitedReply(), SessionWait::Greeting);
        h.core->serverData(kGreeting);
        log.push_back({false, kGreeting});
        log.push_back({true, "EHLO pc1\r\n"});
        wire += "EHLO pc1\r\n";
        EXPECT_TRUE(h.core->online());
        for (const auto& step : m.steps) {
            EXPECT_FALSE(h.core->relaying());
            EXPECT_EQ(h.core->awaitedReply(), SessionWait::Reply);
            h.core->serverData(step.serverReply);
            log.push_back({false, step.serverReply});
            log.push_back({true, step.logged});
            wire += step.gatewaySends;
            EXPECT_EQ(h.io.toServer, wire);
        }
        EXPECT_TRUE(h.core->relaying());
        EXPECT_EQ(h.io.toClient, "");
        EXPECT_EQ(h.core->awaitedReply(), SessionWait::Reply);
        h.core->serverData(m.finalReply);
        log.push_back({false, m.finalReply});
        EXPECT_EQ(h.io.toClient, m.clientGets);
        EXPECT_EQ(h.core->awaitedReply(), SessionWait::None);
        EXPECT_EQ(h.io.reports, log);

        // From now on the mail program's lines go to the server.
        h.core->clientData("MAIL FROM:<a@b.example>\r\n");
        EXPECT_EQ(h.io.toServer, wire + "MAIL FROM:<a@b.example>\r\n");
    }
}

// The server's replies may be cut into reads anywhere (or all come in one read): the bytes on both wires
// stay the same.
TEST(SessionHandshake, EachMethodAtEverySplitOfTheServerStream) {
    for (const auto& m : kMethods) {
        SCOPED_TRACE(m.name);
        std::string stream = kGreeting;
        std::string wire = "EHLO pc1\r\n";
        for (const auto& step : m.steps) {
            stream += step.serverReply;
            wire += step.gatewaySends;
        }
        stream += m.finalReply;
        for (size_t cut = 0; cut <= stream.size(); ++cut) {
            Harness h(AccountFor(m));
            h.core->clientData("EHLO pc1\r\n");
            h.core->serverData(stream.substr(0, cut));
            h.core->serverData(stream.substr(cut));
            ASSERT_EQ(h.io.toServer, wire) << cut;
            ASSERT_EQ(h.io.toClient, m.clientGets) << cut;
        }
    }
}

// The AUTH exchange starts only on the last line of a positive reply to HELO/EHLO.
TEST(SessionHandshake, WaitsForTheLastLineOfTheEhloReply) {
    Harness h;
    h.core->clientData("EHLO pc1\r\n");
    h.core->serverData(kGreeting);
    h.core->serverData("250-smtp.example.net\r\n250-PIPELINING\r\n");
    EXPECT_EQ(h.io.toServer, "EHLO pc1\r\n");
    h.core->serverData("250 AUTH PLAIN\r\n");
    EXPECT_EQ(h.io.toServer, "EHLO pc1\r\nAUTH PLAIN dXNlcgB1c2VyAHBhc3M=\r\n");
}

// A refused greeting is only reported: the gateway waits, the mail program gets nothing.
TEST(SessionHandshake, RefusedEhloIsLeftAlone) {
    Harness h;
    h.core->clientData("EHLO pc1\r\n");
    h.core->serverData(kGreeting);
    h.core->serverData("502 5.5.2 Error: command not recognized\r\n");
    EXPECT_EQ(h.io.toServer, "EHLO pc1\r\n");
    EXPECT_EQ(h.io.toClient, "");
    EXPECT_FALSE(h.core->relaying());
    EXPECT_EQ(h.io.reports.back(), (Report{false, "502 5.5.2 Error: command not recognized\r\n"}));
}

// A refused AUTH reaches the mail program unchanged as the answer to its greeting.
TEST(SessionHandshake, RefusedAuthIsTheAnswer) {
    Harness h;
    h.core->clientData("EHLO pc1\r\n");
    h.core->serverData(kGreeting);
    h.core->serverData(kEhloReply);
    h.core->serverData("535 5.7.8 Error: authentication failed: UGFzc3dvcmQ6\r\n");
    EXPECT_EQ(h.io.toClient, "535 5.7.8 Error: authentication failed: UGFzc3dvcmQ6\r\n");
    EXPECT_TRUE(h.core->relaying());
}

// Credentials follow only a 334 prompt: any other reply ends the exchange and is the mail program's answer.
TEST(SessionHandshake, NonPromptReplyEndsTheExchange) {
    const struct {
        TLoginType login;
        std::vector<std::string> replies;
        std::string wire;
    } cases[] = {
        {TLoginType::lLogin,
         {"504 5.5.4 Unrecognized authentication type\r\n"},
         "EHLO pc1\r\nAUTH LOGIN\r\n"},
        {TLoginType::lLogin,
         {"334 VXNlcm5hbWU6\r\n", "535 5.7.8 Error: authentication failed: unknown user\r\n"},
         "EHLO pc1\r\nAUTH LOGIN\r\ndXNlcg==\r\n"},
        {TLoginType::lCramMD5,
         {"504 5.5.4 Unrecognized authentication type\r\n"},
         "EHLO pc1\r\nAUTH CRAM-MD5\r\n"},
    };
    for (const auto& c : cases) {
        Harness h(TestAccount(c.login));
        h.core->clientData("EHLO pc1\r\n");
        h.core->serverData(kGreeting);
        h.core->serverData(kEhloReply);
        for (const auto& reply : c.replies)
            h.core->serverData(reply);
        EXPECT_EQ(h.io.toServer, c.wire);
        EXPECT_EQ(h.io.toClient, c.replies.back());
        EXPECT_TRUE(h.core->relaying());
        for (const auto& r : h.io.reports)
            EXPECT_EQ(r.text.find("cGFzcw"), std::string::npos);
    }
}

// Lines before relaying: only HELO/EHLO by its first four characters; anything else is refused and the
// session waits on.
TEST(SessionHandshake, GreetingTestTable) {
    const struct {
        std::string line;
        bool greeting;
    } cases[] = {
        {"helo\r\n", true},
        {"HeLo x\r\n", true},
        {"EHLOfoo\r\n", true},
        {"ehlo pc1.lan\r\n", true},
        {"HEL\r\n", false},
        {"NOOP\r\n", false},
        {"\r\n", false},
        {" HELO x\r\n", false},
        {"MAIL FROM:<a@b>\r\n", false},
    };
    for (const auto& c : cases) {
        Harness h;
        h.core->clientData(c.line);
        EXPECT_EQ(h.io.connects.size(), c.greeting ? 1u : 0u) << c.line;
        EXPECT_EQ(h.io.toClient, c.greeting ? "" : "500 Syntax error, command unrecognized\r\n") << c.line;
        EXPECT_EQ(h.io.reports, (std::vector<Report>{{true, c.line}})) << c.line;
    }
}

// With UseEHLO only the command word changes; the host name is the mail program's.
TEST(SessionHandshake, UseEhloReplacesTheCommandWordOnly) {
    const struct {
        std::string line;
        bool useEhlo;
        std::string sent;
    } cases[] = {
        {"helo pc1\r\n", true, "EHLO pc1\r\n"},           {"HeLo pc1\r\n", true, "EHLO pc1\r\n"},
        {"EHLO helo.lan\r\n", true, "EHLO helo.lan\r\n"}, {"ehlo pc1\r\n", true, "ehlo pc1\r\n"},
        {"helo pc1\r\n", false, "helo pc1\r\n"},
    };
    for (const auto& c : cases) {
        GatewayAccount account = TestAccount();
        account.UseEHLO = c.useEhlo;
        Harness h(account);
        h.core->clientData(c.line);
        h.core->serverData(kGreeting);
        EXPECT_EQ(h.io.toServer, c.sent) << c.line;
        EXPECT_EQ(h.io.reports.back(), (Report{true, c.sent}));
    }
}

TEST(SessionHandshake, EmptyServerStopsTheGateway) {
    GatewayAccount account = TestAccount();
    account.Server.clear();
    Harness h(account);
    h.core->clientData("NOOP\r\n");
    EXPECT_EQ(h.io.stops, 0);
    h.core->clientData("HELO pc1\r\n");
    EXPECT_EQ(h.io.stops, 1);
    EXPECT_TRUE(h.io.connects.empty());
}

// A second greeting before relaying starts the handshake again on a new server connection.
TEST(SessionHandshake, SecondGreetingStartsAgain) {
    Harness h;
    h.core->clientData("EHLO first\r\n");
    h.core->serverData(kGreeting);
    h.core->clientData("EHLO second\r\n");
    EXPECT_EQ(h.io.connects.size(), 2u);
    EXPECT_FALSE(h.core->online());
    h.core->serverData(kGreeting);  // the new connection's greeting
    EXPECT_EQ(h.io.toServer, "EHLO first\r\nEHLO second\r\n");
    EXPECT_TRUE(h.core->online());
}

// The server connection fails or closes during the handshake: reported, the mail program stays connected
// without an answer, and a new greeting tries again.
TEST(SessionHandshake, ServerGoneDuringHandshake) {
    const std::vector<std::string> before = {"", kGreeting, kGreeting + kEhloReply};
    for (const std::string& replies : before) {
        SCOPED_TRACE(replies);
        Harness h;
        h.core->clientData("EHLO pc1\r\n");
        h.core->serverData(replies);
        h.core->serverClosed();
        EXPECT_EQ(h.io.reports.back(), (Report{true, "Disconnected."}));
        EXPECT_EQ(h.io.aborts, 0);
        EXPECT_EQ(h.io.toClient, "421 The SMTP server closed the connection, closing connection\r\n");
        EXPECT_EQ(h.io.closes, 1);
        EXPECT_FALSE(h.core->online());
        h.core->clientData("EHLO pc1\r\n");  // what the closing mail program still sends finds no server
        EXPECT_EQ(h.io.connects.size(), 1u);
        h.core->clientClosed();
        EXPECT_TRUE(h.core->ended());
    }
}

// A server that greets with a refusal (too busy, no service) talks no further: the mail program gets the
// server's own words, whole, and both connections close; nothing is sent to the server.
TEST(SessionHandshake, RefusedGreetingReachesTheMailProgram) {
    for (const std::string greeting : {"421 4.3.2 Too many connections, try again later\r\n",
                                       "554-No SMTP service here\r\n554 Go away\r\n"}) {
        SCOPED_TRACE(greeting);
        for (size_t cut = 0; cut <= greeting.size(); ++cut) {
            Harness h;
            h.core->clientData("EHLO pc1\r\n");
            h.core->serverData(greeting.substr(0, cut));
            h.core->serverData(greeting.substr(cut));
            ASSERT_EQ(h.io.toClient, greeting) << cut;
            EXPECT_EQ(h.io.toServer, "");
            EXPECT_EQ(h.io.serverCloses, 1);
            EXPECT_EQ(h.io.closes, 1);
            EXPECT_EQ(h.core->awaitedReply(), SessionWait::None);
            h.core->serverClosed();  // its close follows: nothing more is told
            EXPECT_EQ(h.io.toClient, greeting);
            EXPECT_EQ(std::count(h.io.reports.begin(), h.io.reports.end(), Report{true, "Disconnected."}), 1);
        }
    }
}

// The server connection cannot be made: the mail program gets 421 with the reason as the answer to its
// greeting and its connection is closed; the data log shows the reason.
TEST(SessionHandshake, ServerThatCannotBeReached) {
    Harness h;
    h.core->clientData("EHLO pc1\r\n");
    h.core->serverFailed("Connection refused");
    EXPECT_EQ(h.io.toClient,
              "421 Cannot connect to the SMTP server (Connection refused), closing connection\r\n");
    EXPECT_EQ(h.io.reports,
              (std::vector<Report>{{true, "EHLO pc1\r\n"},
                                   {true, "Cannot connect to smtp.example.net:587: Connection refused"},
                                   {true, "Disconnected."}}));
    EXPECT_EQ(h.io.closes, 1);
    EXPECT_FALSE(h.core->online());
    h.core->clientData("EHLO pc1\r\n");  // what the closing mail program still sends finds no server
    EXPECT_EQ(h.io.connects.size(), 1u);

    Harness odd;  // a reason that would end the reply early is kept on its line
    odd.core->clientData("EHLO pc1\r\n");
    odd.core->serverFailed("bad\r\n250 ok");
    EXPECT_EQ(odd.io.toClient, "421 Cannot connect to the SMTP server (bad  250 ok), closing connection\r\n");
}

// A mail program that tries to authenticate toward the gateway gets its credentials masked in the log.
TEST(SessionHandshake, ClientAuthBeforeRelayingIsMaskedAndRefused) {
    Harness h;
    h.core->clientData("AUTH PLAIN dXNlcgB1c2VyAHBhc3M=\r\nauth login dXNlcg==\r\nAUTH LOGIN\r\n");
    EXPECT_EQ(h.io.reports, (std::vector<Report>{{true, "AUTH PLAIN ********\r\n"},
                                                 {true, "auth login ********\r\n"},
                                                 {true, "AUTH LOGIN\r\n"}}));
    const std::string refusal(SessionCore::kSyntaxError);
    EXPECT_EQ(h.io.toClient, refusal + refusal + refusal);
    EXPECT_TRUE(h.io.connects.empty());
}

TEST(SessionHandshake, OverlongLineBeforeRelayingIsRefusedOnce) {
    SessionSettings settings = test::TestSettings();
    settings.maxLine = 64;
    Harness h(TestAccount(), settings);
    h.core->clientData("HELO " + std::string(300, 'x') + "\r\nHELO pc1\r\n");
    EXPECT_EQ(h.io.toClient, SessionCore::kSyntaxError);
    ASSERT_EQ(h.io.connects.size(), 1u);
    h.core->serverData(kGreeting);
    EXPECT_EQ(h.io.toServer, "HELO pc1\r\n");
}

// A reply of the server that does not end within the limit, in any step of the handshake, ends the session
// with the gateway's own answer: nothing of the reply reaches the mail program, nothing more goes to the
// server.
TEST(SessionHandshake, ReplyTooLongEndsTheHandshake) {
    const std::string endless = "250-" + std::string(120, 'x') + "\r\n";
    const struct {
        const char* name;
        TLoginType login;
        std::vector<std::string> before;  // the complete replies before the long one
        std::string sentBefore;
    } cases[] = {
        {"greeting", TLoginType::lPlain, {}, ""},
        {"reply to EHLO", TLoginType::lPlain, {kGreeting}, "EHLO pc1\r\n"},
        {"AUTH prompt", TLoginType::lLogin, {kGreeting, kEhloReply}, "EHLO pc1\r\nAUTH LOGIN\r\n"},
    };
    for (const auto& c : cases) {
        SessionSettings settings = test::TestSettings();
        settings.maxReply = 200;
        Harness h(TestAccount(c.login), settings);
        h.core->clientData("EHLO pc1\r\n");
        for (const auto& reply : c.before)
            h.core->serverData(reply);
        h.core->serverData(endless);
        EXPECT_EQ(h.io.closes, 0) << c.name;  // within the limit it may still end
        h.core->serverData(endless);
        EXPECT_EQ(h.io.toClient, SessionCore::kReplyTooLong) << c.name;
        EXPECT_EQ(h.io.closes, 1) << c.name;
        EXPECT_EQ(h.io.reports.back(), (Report{true, "Disconnected."})) << c.name;
        EXPECT_FALSE(h.core->online()) << c.name;

        h.core->serverData("250 the end at last\r\n");
        EXPECT_EQ(h.io.toClient, SessionCore::kReplyTooLong) << c.name;
        EXPECT_EQ(h.io.toServer, c.sentBefore) << c.name;
    }
}

}  // namespace
}  // namespace korvane
