/*
 * Drives a whole pull run through PullHarness, from the POP3 mailbox to the SMTP server, and
 * checks what each run leaves behind. It compares the stdout and stderr text, the recorded events,
 * the commands each fake server received, whether the POP3 session ended with QUIT, and the
 * announced activity steps. A parameter table holds one failure or edge case per row: each row's
 * setUp changes the harness before Run, and one shared test body then checks every outcome.
 * Separate tests cover the echoed replies, a reply longer than one read, the HELO name and the
 * order of the steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventMessages.h"
#include "PullHarness.h"

namespace korvane::oskelt {
namespace {

using test::PullHarness;
using test::RecordedEvent;
using test::WireMessage;

// One message as the fake mailbox serves it: three header lines, the blank separator, then the
// body. Its From and To are the addresses Delivered() and kDelivery expect.
const std::string kMessage = WireMessage({"From: a@x", "To: b@y", "Subject: hi", "", "body"});

// Builds an expected error event; the strings are the insertion strings in the order the event's
// text uses them.
RecordedEvent Error(uint32_t id, std::vector<std::string> strings) {
    return {EventType::Error, id, strings};
}
RecordedEvent Delivered() {
    // The event that one successful delivery of kMessage records, carrying its sender and its
    // recipient.
    return {EventType::Information, event::kDelivered, {"a@x", "b@y"}};
}

struct DialogueCase {
    const char* name;
    // Runs on a fresh harness before Run. Rows that do nothing use the harness defaults, whose
    // mailbox holds no messages.
    std::function<void(PullHarness&)> setUp;
    // The exact stderr text. An empty text means the run must report no failure at all (see the
    // anyFailure check).
    std::string errorText;
    std::vector<RecordedEvent> events;
    bool popQuit;                           // the POP3 session ended with QUIT
    std::vector<std::string> smtpCommands;  // what the SMTP server was sent (none: no connection)
};

// gtest prints a failing parameter with this, so the row shows by its name; the std::function
// member has no printer of its own.
void PrintTo(const DialogueCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogueTable : public testing::TestWithParam<DialogueCase> {};

TEST_P(DialogueTable, ReportsEachFailureAndEndsEachSession) {
    const DialogueCase& c = GetParam();
    PullHarness h;
    c.setUp(h);
    h.Run();
    EXPECT_EQ(c.errorText, h.console.err());
    EXPECT_EQ(c.events, h.events.events());
    EXPECT_EQ(c.popQuit, h.mailbox.quitReceived());
    // A row that never got an SMTP connection expects an empty list, so a command list left on an
    // unconnected server cannot match by accident.
    EXPECT_EQ(c.smtpCommands, h.smtpConnected ? h.smtp.commands() : std::vector<std::string>{});
    // The password goes to the POP3 server and nowhere else.
    EXPECT_EQ(std::string::npos, h.console.out().find("s3cret"));
    // The search is for the password's leading part, so even a cut-off copy in stdout, stderr or
    // any event string fails the row.
    EXPECT_EQ(std::string::npos, h.console.err().find("s3cret"));
    for (const auto& e : h.events.events()) {
        for (const auto& s : e.strings)
            EXPECT_EQ(std::string::npos, s.find("s3cret"));
    }
    // A failure after a finished delivery, as in SmtpQuitNot221, still counts. Any stderr text
    // must come with the failure flag, and no text without it.
    EXPECT_EQ(!c.errorText.empty(), h.anyFailure);
}

// The SMTP commands for one delivered message; the message text sent after DATA is not among them.
const std::vector<std::string> kDelivery = {"HELO testhost", "MAIL FROM: <a@x>", "RCPT TO: <b@y>", "DATA",
                                            "QUIT"};

// Rows keep the password out of events: the USER error carries the user name, but the PASS error
// carries only the reply, and a connection closed at PASS gives an empty reply. A STAT reply with
// no count or a negative one counts as an empty mailbox, so no SMTP connection is made. A POP QUIT
// reply starting with neither "+" nor "-" gets its own out-of-step text, unlike a "-ERR" refusal.
const DialogueCase kDialogueCases[] = {
    {"LowerCaseOkGreetingIsAccepted",
     [](PullHarness& h) {
         // A lower-case "+ok" greeting must be taken as success.
         h.popGreeting = "+ok ready\r\n";
         h.mailbox = test::Pop3Mailbox({kMessage});
     },
     "",
     {Delivered()},
     true,
     kDelivery},
    {"GreetingWithoutPlusIsRefused",
     [](PullHarness& h) { h.popGreeting = "OK ready\r\n"; },
     "Invalid signon response from pop server\n",
     {Error(event::kPopSignon, {"OK ready"})},
     false,
     {}},
    {"UserRefused",
     [](PullHarness& h) { h.mailbox.Reply("USER", "-ERR who is that\r\n"); },
     "USER command failed\n",
     {Error(event::kPopUser, {"-ERR who is that", "anna"})},
     false,
     {}},
    {"PassRefused",
     [](PullHarness& h) { h.mailbox.Reply("PASS", "-ERR [AUTH] wrong\r\n"); },
     "PASS command failed\n",
     {Error(event::kPopPass, {"-ERR [AUTH] wrong"})},
     false,
     {}},
    {"ConnectionClosedAtPass",
     [](PullHarness& h) { h.mailbox.CloseOn("PASS"); },
     "PASS command failed\n",
     {Error(event::kPopPass, {""})},
     false,
     {}},
    {"StatRefused",
     [](PullHarness& h) { h.mailbox.Reply("STAT", "-ERR busy\r\n"); },
     "STAT command failed\n",
     {Error(event::kPopStat, {"-ERR busy"})},
     false,
     {}},
    {"EmptyMailboxNeedsNoSmtpServer", [](PullHarness&) {}, "", {}, true, {}},
    {"StatWithoutCountIsEmpty",
     [](PullHarness& h) { h.mailbox = test::Pop3Mailbox({kMessage}).Reply("STAT", "+OK\r\n"); },
     "",
     {},
     true,
     {}},
    {"NegativeCountIsEmpty",
     [](PullHarness& h) { h.mailbox = test::Pop3Mailbox({kMessage}).Reply("STAT", "+OK -3 0\r\n"); },
     "",
     {},
     true,
     {}},
    {"SmtpConnectionRefused",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kMessage});
         // Even with SMTP unreachable, the POP3 session is expected to end with QUIT. The event
         // names the host and the service as configured.
         h.RefuseSmtp();
     },
     "Unable to connect to smtp server\n",
     {Error(event::kSmtpConnect, {"127.0.0.1", "smtp"})},
     true,
     {}},
    {"SmtpGreetingNot220",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kMessage});
         // The stderr text and the event keep the SMTP reply with a leading CR LF, as the expected
         // strings show.
         h.smtpGreeting = "554 5.7.1 go away\r\n";
     },
     "Unexpected response \r\n554 5.7.1 go away from smtp server\n",
     {Error(event::kSmtpSignon, {"\r\n554 5.7.1 go away"})},
     true,
     {}},
    {"HeloNot250",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kMessage});
         // HELO carries the local host name, and its refusal reports that name as the second
         // string. The session stops before MAIL FROM.
         h.smtp.Reply("HELO", 0, "501 5.5.2 bad name\r\n");
     },
     "Unexpected response \r\n501 5.5.2 bad name from smtp server\n",
     {Error(event::kSmtpHelo, {"\r\n501 5.5.2 bad name", "testhost"})},
     true,
     {"HELO testhost"}},
    {"SmtpQuitNot221",
     [](PullHarness& h) {
         h.mailbox = test::Pop3Mailbox({kMessage});
         // The message is delivered before QUIT gets the wrong code, so the row expects both the
         // delivery event and the QUIT error.
         h.smtp.Reply("QUIT", 0, "250 whatever\r\n");
     },
     "Unexpected response \r\n250 whatever from smtp server\n",
     {Delivered(), Error(event::kSmtpQuit, {"\r\n250 whatever"})},
     true,
     kDelivery},
    {"PopQuitAnsweredWithNoReply",  // the QUIT went out: the server may have deleted what was marked
     [](PullHarness& h) { h.mailbox = test::Pop3Mailbox({kMessage}).Reply("QUIT", "bye\r\n"); },
     "Out of step with the pop server: 'bye' is no reply to QUIT; the QUIT went out, whether the server "
     "deleted the messages marked is unknown\n",
     {Delivered(), Error(event::kPopQuit, {"bye"})},
     true,
     kDelivery},
    {"PopQuitRefused",
     [](PullHarness& h) { h.mailbox.Reply("QUIT", "-ERR cannot update\r\n"); },
     "QUIT command failed\n",
     {Error(event::kPopQuit, {"-ERR cannot update"})},
     true,
     {}},
};

// The row names become test names, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Dialogue, DialogueTable, testing::ValuesIn(kDialogueCases),
                         [](const testing::TestParamInfo<DialogueCase>& info) { return info.param.name; });

TEST(Dialogue, EchoesEveryPopReplyAndTheCount) {
    PullHarness h;
    h.mailbox = test::Pop3Mailbox({kMessage});
    h.Run();
    // Each POP3 reply is echoed after "<< " in command order. The count comes from the STAT reply,
    // whose size field is kMessage.size(). The delivery shows sender and recipient, and the DELE
    // reply is followed by "OK".
    EXPECT_EQ("<< +OK ready\n<< +OK\n<< +OK\n<< +OK 1 " + std::to_string(kMessage.size()) +
                  "\n1 messages waiting\n<< +OK message follows\nMessage from: a@x\n          to: b@y\n<< "
                  "+OK deleted\nOK\n"
                  "<< +OK bye\n",
              h.console.out());
    // Only the POP3 server receives the password, and the message is deleted only after RETR
    // fetched it.
    EXPECT_EQ((std::vector<std::string>{"USER anna", "PASS s3cret!pw", "STAT", "RETR 1", "DELE 1", "QUIT"}),
              h.mailbox.commands());
}

TEST(Dialogue, LongPopReplyIsEchoedCutAndTheNextReplyReadsWhole) {
    PullHarness h;
    // A 300-character greeting, "+OK " plus 296 g's, longer than one read of size 256 holds.
    h.popGreeting = "+OK " + std::string(296, 'g') + "\r\n";
    h.Run();
    const std::string out = h.console.out();
    // The echo stops at 255 characters, "+OK " plus 251 g's, and the rest of the line is dropped.
    // The next reply, USER's "+OK", is then read whole rather than as the greeting's tail.
    EXPECT_EQ(0u, out.find("<< +OK " + std::string(251, 'g') + "\n<< +OK\n"));
    EXPECT_EQ("", h.console.err());
    EXPECT_TRUE(h.mailbox.quitReceived());
}

TEST(Dialogue, HeloNamesThisHostWhateverTheSmtpServer) {
    PullHarness h;
    // The SMTP server is named "localhost" to show that its name does not go into HELO.
    h.options.smtpServer = "localhost";
    h.mailbox = test::Pop3Mailbox({kMessage});
    // The argument is this host's name, which HELO must carry.
    h.Run("mail-host.example");
    ASSERT_FALSE(h.smtp.commands().empty());
    EXPECT_EQ("HELO mail-host.example", h.smtp.commands()[0]);
}

TEST(Dialogue, StepsAreAnnouncedInTheirOrder) {
    PullHarness h;
    // One header line, the blank separator and two body lines, so the step counts below follow
    // from the line counts.
    h.mailbox = test::Pop3Mailbox({WireMessage({"From: a@x", "", "one", "two"})});
    h.Run();
    const std::string popWait = "waiting for response from pop server";
    const std::string smtpWait = "waiting for response from smtp server";
    const std::string readBody = "reading line of message from pop server";
    const std::string sendBody = "sending line of message to smtp server";
    // Header lines are read up to the blank line, two reads here. Each body line is read and then
    // sent: three pairs, counting the end line. DELE follows the wait for the SMTP server's reply
    // to the message, and the SMTP session closes before the POP3 one.
    const std::vector<std::string> expected = {"connecting to pop server",
                                               popWait,
                                               "sending USER to pop server",
                                               popWait,
                                               "sending PASS to pop server",
                                               popWait,
                                               "sending STAT to pop server",
                                               popWait,
                                               "connecting to smtp server",
                                               smtpWait,
                                               "sending HELO to smtp server",
                                               smtpWait,
                                               popWait,  // RETR has no step of its own
                                               "reading line of msg header from pop server",
                                               "reading line of msg header from pop server",
                                               "sending MAIL FROM to smtp server",
                                               smtpWait,
                                               "sending RCPT TO to smtp server",
                                               smtpWait,
                                               "sending DATA to smtp server",
                                               smtpWait,
                                               "sending msg header to smtp server",
                                               readBody,
                                               sendBody,
                                               readBody,
                                               sendBody,
                                               readBody,
                                               sendBody,  // "one", "two" and the end line
                                               smtpWait,
                                               "sending DELE to pop server",
                                               popWait,
                                               "sending QUIT to smtp server",
                                               smtpWait,
                                               "disconnecting from smtp server",
                                               "sending QUIT to pop server",
                                               popWait,
                                               "disconnecting from POP server"};
    EXPECT_EQ(expected, h.activity.steps());
}

}  // namespace
}  // namespace korvane::oskelt
