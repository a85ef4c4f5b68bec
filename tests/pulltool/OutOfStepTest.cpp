// Servers whose stream has fallen out of step with the commands sent to them: a POP3 server that does not
// dot-stuff, a line where a reply is due that is no reply, bytes that were never asked for. Whatever such a
// server sends, no message is deleted that did not arrive as itself, and none is made up of its text.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "EventMessages.h"
#include "PullHarness.h"

namespace korvane::oskelt {
namespace {

using namespace std::chrono_literals;
using test::PullHarness;
using test::ReadyForData;
using test::RecordedEvent;
using test::SignedOn;
using test::SignOnAnd;
using test::WireMessage;

const std::string kEnding = "; ending without QUIT, mailbox intact\n";

const std::string kPlain1 = WireMessage({"From: a@x", "To: b@y", "", "first"});
const std::string kPlain2 = WireMessage({"From: c@x", "To: d@y", "", "second"});

// Message 1 as a POP3 server that does not dot-stuff serves it: a body line "." looks like its end, and
// the lines behind it like the replies and the message that follow.
const std::string kFalseEnd = WireMessage({"From: a@x", "To: b@y", "", "first", ".", "X"});
const std::string kInjecting = WireMessage({"From: a@x", "To: b@y", "", "hello", ".", "+OK", "+OK",
                                            "From: evil@x", "To: victim@y", "", "made up", "."});

struct OutOfStepCase {
    const char* name;
    std::function<void(PullHarness&)> setUp;
    std::string errorText;
    std::vector<RecordedEvent> events;
    std::vector<std::string> popCommands;  // exactly: never a QUIT, so the server deletes nothing
    std::size_t acceptedBySmtp = 0;        // messages the SMTP server took (each still in the mailbox)
    int okLines = 0;                       // of those, the ones whose DELE the POP3 server accepted
};

void PrintTo(const OutOfStepCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<RecordedEvent> Error(uint32_t id, std::vector<std::string> strings) {
    return {{EventType::Error, id, std::move(strings)}};
}

const RecordedEvent kDelivered1{EventType::Information, event::kDelivered, {"a@x", "b@y"}};

// Message 1 of the mailbox, and the SMTP server's reply to the first use of `verb`.
std::function<void(PullHarness&)> SmtpReplies(std::string verb, std::string reply) {
    return [verb, reply](PullHarness& h) {
        h.mailbox = test::Pop3Mailbox({kPlain1});
        h.smtp.Reply(verb, 1, reply);
    };
}

class OutOfStep : public testing::TestWithParam<OutOfStepCase> {};

TEST_P(OutOfStep, TheRunEndsWithoutQuitAndNothingIsMadeUp) {
    const OutOfStepCase& c = GetParam();
    PullHarness h;
    c.setUp(h);
    h.Run();
    EXPECT_EQ(c.errorText, h.console.err());
    EXPECT_EQ(c.events, h.events.events());
    EXPECT_EQ(c.popCommands, h.popPeer.receivedLines());
    EXPECT_TRUE(h.anyFailure);
    EXPECT_EQ(c.okLines, test::OkLines(h.console.out()));

    const auto accepted = h.smtp.accepted();
    EXPECT_EQ(c.acceptedBySmtp, accepted.size());
    for (const auto& message : accepted) {
        EXPECT_EQ("RCPT TO: <b@y>", message.rcptTo);
        EXPECT_EQ(std::string::npos, message.data.find("evil")) << message.data;
    }
    for (const std::string& command : h.smtp.commands())
        EXPECT_EQ(std::string::npos, command.find("victim")) << command;
}

const OutOfStepCase kCases[] = {
    {"UnstuffedEndLineInTheBody",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kFalseEnd, kPlain2, kPlain2});
     },
     "Out of step with the pop server: it sent 'X' unasked after the end of message 1" + kEnding,
     Error(event::kPopRetr, {"X", "1"}), SignOnAnd({"RETR 1"})},
    {"UnstuffedMessageInTheBody",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kInjecting, kPlain2});
     },
     "Out of step with the pop server: it sent '+OK' unasked after the end of message 1" + kEnding,
     Error(event::kPopRetr, {"+OK", "1"}), SignOnAnd({"RETR 1"})},
    {"UnstuffedRestArrivingAfterTheMessageWasTaken",
     // The server holds the lines behind the false end back until the next command: they come as its reply.
     [](PullHarness& h) {
         SignedOn(h.ScriptPop(), 2)
             .expectLine()
             .send("+OK\r\n" + WireMessage({"From: a@x", "To: b@y", "", "first", "."}))
             .expectLine()
             .send("X\r\n.\r\n+OK deleted\r\n");
     },
     "Out of step with the pop server: 'X' is no reply to DELE 1" + kEnding,
     Error(event::kPopDele, {"X", "1"}), SignOnAnd({"RETR 1", "DELE 1"}), 1},
    {"NoReplyToRetr",
     [](PullHarness& h) { h.mailbox = test::Pop3Mailbox({kPlain1}).Reply("RETR 1", "From: a@x\r\n"); },
     "Out of step with the pop server: 'From: a@x' is no reply to RETR 1" + kEnding,
     Error(event::kPopRetr, {"From: a@x", "1"}), SignOnAnd({"RETR 1"})},
    {"NoReplyToUser",
     [](PullHarness& h) { h.mailbox.Reply("USER", "hello\r\n"); },
     "Out of step with the pop server: 'hello' is no reply to USER" + kEnding,
     Error(event::kPopUser, {"hello", "anna"}),
     {"USER anna"}},
    {"PopLineBehindTheGreeting",
     [](PullHarness& h) { h.popGreeting = "+OK ready\r\n+OK again\r\n"; },
     "Out of step with the pop server: it sent '+OK again' unasked before USER" + kEnding,
     Error(event::kPopUser, {"+OK again", "anna"}),
     {}},
    {"PopLineBehindTheDeleReply",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kPlain1, kPlain2}).Reply("DELE 1", "+OK deleted\r\n+OK again\r\n");
     },
     "Out of step with the pop server: it sent '+OK again' unasked before RETR 2" + kEnding,
     {kDelivered1, {EventType::Error, event::kPopRetr, {"+OK again", "2"}}},
     SignOnAnd({"RETR 1", "DELE 1"}),
     1,
     1},
    {"PopLineBehindTheLastDeleReply",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kPlain1}).Reply("DELE 1", "+OK deleted\r\n-ERR late\r\n");
     },
     "Out of step with the pop server: it sent '-ERR late' unasked before QUIT" + kEnding,
     {kDelivered1, {EventType::Error, event::kPopQuit, {"-ERR late"}}},
     SignOnAnd({"RETR 1", "DELE 1"}),
     1,
     1},
    {"SmtpAcceptsBeforeTheEndOfTheMessage",
     // "250" right behind "354"; the verdict on the message itself would be a refusal.
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kPlain1});
         h.smtp.Reply("DATA", 1, "354 go ahead\r\n250 2.0.0 queued\r\n").Reply(".", 1, "554 5.7.1 no\r\n");
     },
     "Out of step with the smtp server: it sent '250 2.0.0 queued' unasked before the end of message 1" +
         kEnding,
     Error(event::kSmtpMessageText, {"\r\n250 2.0.0 queued"}), SignOnAnd({"RETR 1"})},
    {"SmtpAcceptsBeforeTheEndOfAHeaderOnlyMessage",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({WireMessage({"From: a@x", "To: b@y"})});
         h.smtp.Reply("DATA", 1, "354 go ahead\r\n250 2.0.0 queued\r\n").Reply(".", 1, "554 5.7.1 no\r\n");
     },
     "Out of step with the smtp server: it sent '250 2.0.0 queued' unasked before the end of message 1" +
         kEnding,
     Error(event::kSmtpMessageText, {"\r\n250 2.0.0 queued"}), SignOnAnd({"RETR 1"})},
    {"SmtpSaysMoreThanItsVerdict", SmtpReplies(".", "250 2.0.0 queued\r\n554 5.7.1 no\r\n"),
     "Out of step with the smtp server: it sent '554 5.7.1 no' unasked after accepting message 1" + kEnding,
     Error(event::kSmtpMessageText, {"\r\n554 5.7.1 no"}), SignOnAnd({"RETR 1"}), 1},
    {"SmtpCodeThatOnlyBeginsLikeAClose", SmtpReplies(".", "250 2.0.0 queued\r\n4210 x\r\n"),
     "Out of step with the smtp server: it sent '4210 x' unasked after accepting message 1" + kEnding,
     Error(event::kSmtpMessageText, {"\r\n4210 x"}), SignOnAnd({"RETR 1"}), 1},
    {"PopServerSayingItCloses",  // only the SMTP server's 421 ends its session
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kPlain1}).Reply("DELE 1", "+OK deleted\r\n421 closing\r\n");
     },
     "Out of step with the pop server: it sent '421 closing' unasked before QUIT" + kEnding,
     {kDelivered1, {EventType::Error, event::kPopQuit, {"421 closing"}}},
     SignOnAnd({"RETR 1", "DELE 1"}),
     1,
     1},
    {"SmtpLineBehindTheHeloReply", SmtpReplies("HELO", "250 test\r\n250 again\r\n"),
     "Out of step with the smtp server: it sent '250 again' unasked before MAIL FROM" + kEnding,
     Error(event::kSmtpMailFrom, {"\r\n250 again", "a@x"}), SignOnAnd({"RETR 1"})},
    {"SmtpLineBehindTheGreeting",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kPlain1});
         h.smtpGreeting = "220 test ready\r\n220 again\r\n";
     },
     "Out of step with the smtp server: it sent '220 again' unasked before HELO" + kEnding,
     Error(event::kSmtpHelo, {"\r\n220 again", "testhost"}), SignOnAnd({})},
    {"SmtpLineBehindTheMailReply", SmtpReplies("MAIL", "250 ok\r\n250 ok\r\n"),
     "Out of step with the smtp server: it sent '250 ok' unasked before RCPT TO" + kEnding,
     Error(event::kSmtpRcptTo, {"\r\n250 ok", "b@y"}), SignOnAnd({"RETR 1"})},
    {"SmtpLineBehindTheRcptReply", SmtpReplies("RCPT", "250 ok\r\n354 early\r\n"),
     "Out of step with the smtp server: it sent '354 early' unasked before DATA" + kEnding,
     Error(event::kSmtpData, {"\r\n354 early"}), SignOnAnd({"RETR 1"})},
    {"SmtpLineBehindARefusal",
     SmtpReplies("RCPT", "550 no such user\r\n250 ok\r\n"),
     "SMTP RCPT TO command failed, reply \r\n550 no such user\n"
     "Out of step with the smtp server: it sent '250 ok' unasked before RSET" +
         kEnding,
     {{EventType::Error, event::kSmtpRcptTo, {"\r\n550 no such user", "b@y"}},
      {EventType::Error, event::kSmtpRcptTo, {"\r\n250 ok", "b@y"}}},
     SignOnAnd({"RETR 1"})},
};

INSTANTIATE_TEST_SUITE_P(Pull, OutOfStep, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OutOfStepCase>& info) { return info.param.name; });

// "250" behind "354" again, but sent on its own while the message is under way: it is not among what was
// read, it waits in the system's buffer when the end of the message is to go out.
TEST(OutOfStepLate, AVerdictSentInTheMiddleOfTheMessageIsFoundBeforeItsEnd) {
    std::promise<void> said;
    PullHarness h;
    SignedOn(h.ScriptPop(), 1)
        .expectLine()
        .send("+OK\r\n" + WireMessage({"From: a@x", "To: b@y", "", "first"}))
        // The rest of the message only once the SMTP server has spoken out of turn.
        .call([done = said.get_future().share()] { done.wait_for(120s); })
        .send(WireMessage({"second", "."}));
    ReadyForData(h.ScriptSmtp()).readUntil("first\r\n").send("250 2.0.0 queued\r\n").call([&said] {
        said.set_value();
    });
    h.Run();
    EXPECT_EQ(
        "Out of step with the smtp server: it sent '250 2.0.0 queued' unasked before the end of message 1" +
            kEnding,
        h.console.err());
    EXPECT_EQ(SignOnAnd({"RETR 1"}), h.popPeer.receivedLines());
    EXPECT_EQ(std::string::npos, h.smtpPeer.received().find("\r\n.\r\n")) << h.smtpPeer.received();
}

// The POP3 server speaks while the SMTP server is being signed on to, when it was last read at STAT: what
// it sent is found before the first RETR, not taken for its reply and a message.
TEST(OutOfStepLate, APopServerSpeakingDuringTheSmtpSignOnIsFoundBeforeTheFirstRetr) {
    std::promise<void> heloSeen;
    std::promise<void> popSpoke;
    PullHarness h;
    SignedOn(h.ScriptPop(), 1)
        .call([seen = heloSeen.get_future().share()] { seen.wait_for(120s); })
        .send("+OK\r\n" + WireMessage({"From: evil@x", "To: victim@y", "", "made up", "."}))
        .call([&popSpoke] { popSpoke.set_value(); })
        .expectLine()
        .send("+OK\r\n" + kPlain1 + ".\r\n");
    h.ScriptSmtp()
        .send("220 ready\r\n")
        .expectLine()
        .call([&heloSeen, spoke = popSpoke.get_future().share()] {
            heloSeen.set_value();
            spoke.wait_for(120s);
        })
        .send("250 test\r\n")
        .expectLines(4);
    h.Run();
    EXPECT_EQ("Out of step with the pop server: it sent '+OK' unasked before RETR 1" + kEnding,
              h.console.err());
    EXPECT_EQ(SignOnAnd({}), h.popPeer.receivedLines());
    EXPECT_EQ(std::string::npos, h.smtpPeer.received().find("MAIL FROM")) << h.smtpPeer.received();
}

// A second verdict on message 1 that the SMTP server sends only while message 1 is being deleted: the
// SMTP server was last read at the verdict, so it is found before the next MAIL FROM, not taken for its
// reply.
TEST(OutOfStepLate, ASecondVerdictSentDuringTheDeletionIsFoundBeforeTheNextMessage) {
    std::promise<void> deleSeen;
    std::promise<void> smtpSpoke;
    PullHarness h;
    SignedOn(h.ScriptPop(), 2)
        .expectLine()
        .send("+OK\r\n" + kPlain1 + ".\r\n")
        .expectLine()
        .call([&deleSeen, spoke = smtpSpoke.get_future().share()] {
            deleSeen.set_value();
            spoke.wait_for(120s);
        })
        .send("+OK deleted\r\n")
        .expectLine()
        .send("+OK\r\n" + kPlain2 + ".\r\n")
        .expectLine();
    ReadyForData(h.ScriptSmtp())
        .readUntil("\r\n.\r\n")
        .send("250 2.0.0 queued\r\n")
        .call([seen = deleSeen.get_future().share()] { seen.wait_for(120s); })
        .send("554 5.7.1 on second thoughts\r\n")
        .call([&smtpSpoke] { smtpSpoke.set_value(); })
        .expectLines(4);
    h.Run();
    EXPECT_EQ(
        "Out of step with the smtp server: it sent '554 5.7.1 on second thoughts' unasked before MAIL FROM" +
            kEnding,
        h.console.err());
    EXPECT_EQ(SignOnAnd({"RETR 1", "DELE 1", "RETR 2"}), h.popPeer.receivedLines());
    EXPECT_EQ(1, test::OkLines(h.console.out()));
    const std::string toSmtp = h.smtpPeer.received();
    EXPECT_EQ(toSmtp.find("MAIL FROM"), toSmtp.rfind("MAIL FROM")) << toSmtp;
}

}  // namespace
}  // namespace korvane::oskelt
