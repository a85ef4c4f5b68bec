// An SMTP server may say "421" at any moment before it closes, asked or not: it is ending the session. The
// step under way fails with that reply, nothing more goes to the server, and the POP3 session still ends
// with QUIT, so every message the SMTP server accepted stays deleted, and only those.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "EventMessages.h"
#include "Patience.h"
#include "PullHarness.h"

namespace korvane::oskelt {
namespace {

using korvane::test::kPatience;
using test::PullHarness;
using test::ReadyForData;
using test::RecordedEvent;
using test::SignedOn;
using test::SignOnAnd;
using test::WireMessage;

const std::string kFirst = WireMessage({"From: a@x", "To: b@y", "", "first"});
const std::string kSecond = WireMessage({"From: c@x", "To: d@y", "", "second"});

const std::string k421 = "421 4.3.2 shutting down\r\n";
const std::string kReply = "\r\n421 4.3.2 shutting down";  // as the reply text quotes it

RecordedEvent Error(uint32_t id, std::vector<std::string> strings) {
    return {EventType::Error, id, std::move(strings)};
}

const RecordedEvent kFirstDelivered{EventType::Information, event::kDelivered, {"a@x", "b@y"}};

const std::vector<std::string> kUpToData = {"HELO testhost", "MAIL FROM: <a@x>", "RCPT TO: <b@y>", "DATA"};

struct ClosingCase {
    const char* name;
    std::vector<std::string> mailbox;
    std::function<void(PullHarness&)> setUp;  // the SMTP server's replies
    std::string errorText;
    std::vector<RecordedEvent> events;
    std::vector<std::string> popCommands;   // exactly, the session's QUIT included
    std::vector<std::string> smtpCommands;  // exactly: nothing after the 421
    std::set<int> deleted;                  // what the SMTP server accepted
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << c.name;
}

class SmtpServerClosing : public testing::TestWithParam<ClosingCase> {};

TEST_P(SmtpServerClosing, TheStepFailsWithThe421AndWhatWasAcceptedStaysDeleted) {
    const ClosingCase& c = GetParam();
    PullHarness h;
    h.mailbox = test::Pop3Mailbox(c.mailbox);
    c.setUp(h);
    h.Run();
    EXPECT_EQ(c.errorText, h.console.err());
    EXPECT_EQ(c.events, h.events.events());
    EXPECT_EQ(c.popCommands, h.mailbox.commands());
    EXPECT_EQ(c.smtpCommands, h.smtp.commands());
    EXPECT_TRUE(h.anyFailure);
    EXPECT_EQ(c.deleted, h.mailbox.deleted());
    // Deleted is exactly what the SMTP server took; a message whose end line had gone out after the 421
    // would be among what it took.
    EXPECT_EQ(c.deleted.size(), h.smtp.accepted().size());
    EXPECT_EQ(static_cast<int>(c.deleted.size()), test::OkLines(h.console.out()));
}

const ClosingCase kClosingCases[] = {
    {"BeforeHelo",
     {kFirst},
     [](PullHarness& h) { h.smtpGreeting = "220 test ready\r\n" + k421; },
     "Unexpected response " + kReply + " from smtp server\n",
     {Error(event::kSmtpHelo, {kReply, "testhost"})},
     SignOnAnd({"QUIT"}),
     {},
     {}},
    {"BeforeMailFrom",
     {kFirst, kSecond},
     [](PullHarness& h) { h.smtp.Reply("HELO", 1, "250 test\r\n" + k421); },
     "SMTP MAIL FROM command failed, reply " + kReply + "\n",
     {Error(event::kSmtpMailFrom, {kReply, "a@x"})},
     SignOnAnd({"RETR 1", "QUIT"}),
     {"HELO testhost"},
     {}},
    {"AsTheAnswerToMailFrom",
     {kFirst, kSecond},
     [](PullHarness& h) { h.smtp.Reply("MAIL", 1, k421); },
     "SMTP MAIL FROM command failed, reply " + kReply + "\n",
     {Error(event::kSmtpMailFrom, {kReply, "a@x"})},
     SignOnAnd({"RETR 1", "QUIT"}),
     {"HELO testhost", "MAIL FROM: <a@x>"},
     {}},
    {"BeforeRcptTo",
     {kFirst},
     [](PullHarness& h) { h.smtp.Reply("MAIL", 1, "250 2.1.0 ok\r\n" + k421); },
     "SMTP RCPT TO command failed, reply " + kReply + "\n",
     {Error(event::kSmtpRcptTo, {kReply, "b@y"})},
     SignOnAnd({"RETR 1", "QUIT"}),
     {"HELO testhost", "MAIL FROM: <a@x>"},
     {}},
    {"BeforeData",
     {kFirst},
     [](PullHarness& h) { h.smtp.Reply("RCPT", 1, "250 2.1.5 ok\r\n" + k421); },
     "SMTP DATA command failed, reply " + kReply + "\n",
     {Error(event::kSmtpData, {kReply})},
     SignOnAnd({"RETR 1", "QUIT"}),
     {"HELO testhost", "MAIL FROM: <a@x>", "RCPT TO: <b@y>"},
     {}},
    {"BeforeTheEndOfTheMessage",
     {kFirst, kSecond},
     [](PullHarness& h) { h.smtp.Reply("DATA", 1, "354 go ahead\r\n" + k421); },
     "SMTP message rejected, reply " + kReply + "\n",
     {Error(event::kSmtpMessageText, {kReply})},
     SignOnAnd({"RETR 1", "QUIT"}),
     kUpToData,
     {}},
    {"AsTheVerdictOnTheMessage",
     {kFirst, kSecond},
     [](PullHarness& h) { h.smtp.Reply(".", 1, k421); },
     "SMTP message rejected, reply " + kReply + "\n",
     {Error(event::kSmtpMessageText, {kReply})},
     SignOnAnd({"RETR 1", "QUIT"}),
     kUpToData,
     {}},
    {"InTheSameReadAsTheVerdict",  // the 250 is the verdict on message 1, the 421 ends what follows
     {kFirst, kSecond},
     [](PullHarness& h) { h.smtp.Reply(".", 1, "250 2.0.0 queued\r\n" + k421); },
     "SMTP MAIL FROM command failed, reply " + kReply + "\n",
     {kFirstDelivered, Error(event::kSmtpMailFrom, {kReply, "c@x"})},
     SignOnAnd({"RETR 1", "DELE 1", "RETR 2", "QUIT"}),
     kUpToData,
     {1}},
    {"InTheSameReadAsTheLastVerdict",
     {kFirst},
     [](PullHarness& h) { h.smtp.Reply(".", 1, "250 2.0.0 queued\r\n" + k421); },
     "Unexpected response " + kReply + " from smtp server\n",
     {kFirstDelivered, Error(event::kSmtpQuit, {kReply})},
     SignOnAnd({"RETR 1", "DELE 1", "QUIT"}),
     kUpToData,
     {1}},
    {"BeforeRset",
     {kFirst, kSecond},
     [](PullHarness& h) { h.smtp.Reply("RCPT", 1, "550 5.1.1 no such user\r\n" + k421); },
     "SMTP RCPT TO command failed, reply \r\n550 5.1.1 no such user\n"
     "SMTP RSET command failed, reply " +
         kReply + "\n",
     {Error(event::kSmtpRcptTo, {"\r\n550 5.1.1 no such user", "b@y"}),
      Error(event::kSmtpRcptTo, {kReply, "b@y"})},
     SignOnAnd({"RETR 1", "QUIT"}),
     {"HELO testhost", "MAIL FROM: <a@x>", "RCPT TO: <b@y>"},
     {}},
    {"InManyLines",
     {kFirst},
     [](PullHarness& h) {
         h.smtp.Reply("HELO", 1, "250 test\r\n421-4.3.2 shutting down\r\n421 4.3.2 back at six\r\n");
     },
     "SMTP MAIL FROM command failed, reply \r\n421-4.3.2 shutting down\r\n421 4.3.2 back at six\n",
     {Error(event::kSmtpMailFrom, {"\r\n421-4.3.2 shutting down\r\n421 4.3.2 back at six", "a@x"})},
     SignOnAnd({"RETR 1", "QUIT"}),
     {"HELO testhost"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Pull, SmtpServerClosing, testing::ValuesIn(kClosingCases),
                         [](const testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

// The server gives up waiting for the next command while the POP3 server is slow to hand over message 2:
// its 421 comes on its own, after the verdict on message 1, and waits when message 2's MAIL FROM is due.
TEST(SmtpServerClosingLate, A421SentWhileTheNextMessageIsRetrievedFailsItsMailFrom) {
    std::promise<void> secondAsked;
    std::promise<void> smtpSpoke;
    PullHarness h;
    SignedOn(h.ScriptPop(), 2)
        .expectLine()
        .send("+OK\r\n" + kFirst + ".\r\n")
        .expectLine()
        .send("+OK deleted\r\n")
        .expectLine()
        .call([&secondAsked, spoke = smtpSpoke.get_future().share()] {
            secondAsked.set_value();
            spoke.wait_for(kPatience);
        })
        .send("+OK\r\n" + kSecond + ".\r\n")
        .expectLine()
        .send("+OK bye\r\n");
    ReadyForData(h.ScriptSmtp())
        .readUntil("\r\n.\r\n")
        .send("250 2.0.0 queued\r\n")
        .call([asked = secondAsked.get_future().share()] { asked.wait_for(kPatience); })
        .send("421 4.4.2 timeout exceeded\r\n")
        .call([&smtpSpoke] { smtpSpoke.set_value(); })
        .close();
    h.Run();
    EXPECT_EQ("SMTP MAIL FROM command failed, reply \r\n421 4.4.2 timeout exceeded\n", h.console.err());
    EXPECT_EQ(SignOnAnd({"RETR 1", "DELE 1", "RETR 2", "QUIT"}), h.popPeer.receivedLines());
    EXPECT_EQ(1, test::OkLines(h.console.out()));
    const std::string toSmtp = h.smtpPeer.received();
    EXPECT_EQ(toSmtp.find("MAIL FROM"), toSmtp.rfind("MAIL FROM")) << toSmtp;
}

// The server says 421 and closes while the body is under way; the rest of the body then meets a closed
// connection, and the sends fail. What the server said before it went is still its verdict.
TEST(SmtpServerClosingLate, A421InTheMiddleOfTheBodyIsTheVerdictAlsoWhenTheSendsFail) {
    std::string rest;  // far more than one write, so that a write meets the closed connection
    while (rest.size() < 1024 * 1024)
        rest += "more of the body " + std::string(60, '.') + "\r\n";
    PullHarness h;
    SignedOn(h.ScriptPop(), 1)
        .expectLine()
        .send("+OK\r\n" + kFirst)
        .call([&h] { h.smtpPeer.waitDone(); })  // the SMTP server has said 421 and closed
        .send(rest + ".\r\n")
        .expectLine()
        .send("+OK bye\r\n");
    ReadyForData(h.ScriptSmtp()).readUntil("first\r\n").send("421 4.4.2 closing\r\n").close();
    h.Run();
    EXPECT_EQ("SMTP message rejected, reply \r\n421 4.4.2 closing\n", h.console.err());
    EXPECT_EQ(SignOnAnd({"RETR 1", "QUIT"}), h.popPeer.receivedLines());
    EXPECT_EQ(0, test::OkLines(h.console.out()));
}

}  // namespace
}  // namespace korvane::oskelt
