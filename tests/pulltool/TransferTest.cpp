#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EventMessages.h"
#include "PullHarness.h"

namespace korvane::oskelt {
namespace {

using namespace std::chrono_literals;
using korvane::test::ScriptedPeer;
using test::PullHarness;
using test::RecordedEvent;
using test::WireMessage;

// --- Sender and recipient ------------------------------------------------------------------------------

struct EnvelopeCase {
    const char* name;
    std::vector<std::string> header;
    const char* fixedRecipient;
    const char* recipientField;
    std::string sender;
    std::string recipient;
};

void PrintTo(const EnvelopeCase& c, std::ostream* os) {
    *os << c.name;
}

class EnvelopeTable : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeTable, ChoosesOneSenderAndOneRecipient) {
    const EnvelopeCase& c = GetParam();
    PullHarness h;
    h.options.fixedRecipient = c.fixedRecipient;
    h.options.recipientField = c.recipientField;
    std::vector<std::string> lines = c.header;
    lines.insert(lines.end(), {"", "body"});
    h.mailbox = test::Pop3Mailbox({WireMessage(lines)});
    h.Run();
    ASSERT_EQ(1u, h.smtp.accepted().size()) << h.console.err();
    EXPECT_EQ("MAIL FROM: <" + c.sender + ">", h.smtp.accepted()[0].mailFrom);
    EXPECT_EQ("RCPT TO: <" + c.recipient + ">", h.smtp.accepted()[0].rcptTo);
    EXPECT_NE(std::string::npos,
              h.console.out().find("Message from: " + c.sender + "\n          to: " + c.recipient + "\n"));
}

const std::string k100(100, 'a');

const EnvelopeCase kEnvelopes[] = {
    {"NoFromNoRecipientLines", {"Subject: plain"}, "", "", "OSKELT-DAEMON", "root"},
    {"AngleAddressAfterDisplayName", {"From: A Person <ap.mailbox>"}, "", "", "ap.mailbox", "root"},
    {"FirstWordAfterBlanksAndTabs",
     {"From: \t  first.word second", "To:\tt.box"},
     "",
     "",
     "first.word",
     "t.box"},
    {"OnlyTheFirstOfAList", {"To: first.box, second.box"}, "", "", "OSKELT-DAEMON", "first.box"},
    {"FixedRecipientBeatsTheHeader",
     {"To: t", "X-Marvast-To: m", "X-Deliver-To: c"},
     "fixed.box",
     "x-deliver-to:",
     "OSKELT-DAEMON",
     "fixed.box"},
    {"CustomFieldBeatsEveryTo",
     {"To: t", "X-Marvast-To: m", "Apparently-To: a", "X-Deliver-To: b.box"},
     "",
     "x-deliver-to:",
     "OSKELT-DAEMON",
     "b.box"},
    {"MarvastBeatsApparently",
     {"To: t", "Apparently-To: a", "X-Marvast-To: m"},
     "",
     "",
     "OSKELT-DAEMON",
     "m"},
    {"ApparentlyBeatsTo", {"Apparently-To: a", "To: t"}, "", "", "OSKELT-DAEMON", "a"},
    {"AddressCutAt80", {"To: <" + k100 + ">"}, "", "", "OSKELT-DAEMON", k100.substr(0, 80)},
    {"FoldedFieldGivesEmpty", {"To:", "\tfolded.box"}, "", "", "OSKELT-DAEMON", ""},
    {"EmptyToClearsRoot", {"To: "}, "", "", "OSKELT-DAEMON", ""},
    {"FieldNamesInAnyCase", {"FROM: Big.Sender", "tO: small.box"}, "", "", "Big.Sender", "small.box"},
    {"ReplyToIsNoTo", {"Reply-To: r.box"}, "", "", "OSKELT-DAEMON", "root"},
    {"LastLineOfAFieldWins", {"From: one", "To: t1", "From: two", "To: t2"}, "", "", "two", "t2"},
    {"EightBitByteEndsTheAddress",
     {"From: ab\xC3\xA9"
      "cd"},
     "",
     "",
     "ab",
     "root"},
    {"CrEndsTheValue", {"To: first\r<second>"}, "", "", "OSKELT-DAEMON", "first"},
    {"ControlByteEndsTheAddress",
     {"From: <a\x01"
      "b>"},
     "",
     "",
     "a",
     "root"},
    {"OnlyTheFirstPieceCounts",
     {"To: display" + std::string(250, ' ') + "<late.box>"},
     "",
     "",
     "OSKELT-DAEMON",
     "display"},
    {"BodyLinesAreNoHeader",
     {"To: head.box", "", "From: body.sender", "To: body.box"},
     "",
     "",
     "OSKELT-DAEMON",
     "head.box"},
};

INSTANTIATE_TEST_SUITE_P(Transfer, EnvelopeTable, testing::ValuesIn(kEnvelopes),
                         [](const testing::TestParamInfo<EnvelopeCase>& info) { return info.param.name; });

// --- Byte fidelity ------------------------------------------------------------------------------------

TEST(TransferBytes, ConformingMessagePassesByteForByte) {
    const std::string x255(255, 'x');
    const std::string message = WireMessage({
        "From: a@x",
        "X-Long: " + std::string(247, 'h'),  // a header line of 255 bytes does not end the header
        "X-Longer: " + std::string(400, 'h'),
        "",
        std::string(254, 'b'),
        std::string(255, 'b'),
        std::string(256, 'b'),
        std::string(300, 'c'),
        std::string(600, 'd'),
        x255 + ".",  // its second piece is "." and must not end the message
        "..stuffed by the POP3 server",
        "..",
        std::string("nul\0inside\0", 11),
        "8-bit \xE4\xF6\xFC\xDF \xFF\x80",
        "To: not.a.header@x",
        "",
        "last",
    });
    PullHarness h;
    h.mailbox = test::Pop3Mailbox({message});
    h.Run();
    ASSERT_EQ(1u, h.smtp.accepted().size()) << h.console.err();
    EXPECT_EQ(message, h.smtp.accepted()[0].data);
    EXPECT_EQ("RCPT TO: <root>", h.smtp.accepted()[0].rcptTo);
    EXPECT_TRUE(h.mailbox.deleted().count(1));
}

TEST(TransferBytes, HeaderOnlyMessageEndsWithItsEndLine) {
    const std::string message = WireMessage({"From: a@x", "Subject: header only"});
    PullHarness h;
    h.mailbox = test::Pop3Mailbox({message, WireMessage({"Subject: second", "", "b"})});
    const auto start = std::chrono::steady_clock::now();
    h.Run();
    // Nothing waited for a body: such a wait would last until the server gave up, minutes later.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1min);
    ASSERT_EQ(2u, h.smtp.accepted().size()) << h.console.err();
    EXPECT_EQ(message, h.smtp.accepted()[0].data);
    EXPECT_EQ((std::set<int>{1, 2}), h.mailbox.deleted());
}

TEST(TransferBytes, BareLineEndsGoOutAsCrLfAndCannotEndTheMessage) {
    // A message mailed in from outside tries to end the data early with ".<LF>" and to append a
    // transaction of its own; a server that takes a bare LF for a line end would run it.
    const std::string message = WireMessage({
        "From: outsider@x",
        "Subject: smuggle\rX-Bare-CR: yes",
        "",
        "hello\n.",
        "MAIL FROM:<evil@x>",
        "RCPT TO:<victim@y>",
        "DATA",
        "smuggled\n.\n",
        "tail\r.hidden",
    });
    PullHarness h;
    h.mailbox = test::Pop3Mailbox({message});
    h.Run();
    ASSERT_EQ(1u, h.smtp.accepted().size()) << h.console.err();
    EXPECT_EQ(WireMessage({"From: outsider@x", "Subject: smuggle", "X-Bare-CR: yes", "", "hello", "..",
                           "MAIL FROM:<evil@x>", "RCPT TO:<victim@y>", "DATA", "smuggled", "..", "", "tail",
                           "..hidden"}),
              h.smtp.accepted()[0].data);
    const auto commands = h.smtp.commands();
    EXPECT_EQ(1, std::count_if(commands.begin(), commands.end(),
                               [](const std::string& c) { return c.rfind("MAIL", 0) == 0; }));
    EXPECT_EQ("MAIL FROM: <outsider@x>", h.smtp.accepted()[0].mailFrom);
}

// --- Failures of one message --------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    std::function<void(PullHarness&)> setUp;
    std::string errorText;
    RecordedEvent event;
    bool reset;            // RSET follows the refusal
    bool deliveredToSmtp;  // the SMTP server accepted message 1 all the same
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureTable : public testing::TestWithParam<FailureCase> {};

// Message 1 fails; message 2, behind it in the same session, must still be delivered, which also shows
// that the rest of message 1 was read off the POP3 connection where it had to be.
TEST_P(FailureTable, MessageStaysInTheMailboxAndTheNextOneMoves) {
    const FailureCase& c = GetParam();
    PullHarness h;
    h.mailbox = test::Pop3Mailbox({WireMessage({"From: s1@x", "To: r1@y", "", "first body", "more"}),
                                   WireMessage({"From: s2@x", "To: r2@y", "", "second body"})});
    c.setUp(h);
    h.Run();
    EXPECT_EQ(c.errorText, h.console.err());
    const RecordedEvent delivered2{EventType::Information, event::kDelivered, {"s2@x", "r2@y"}};
    EXPECT_EQ((std::vector<RecordedEvent>{c.event, delivered2}), h.events.events());
    EXPECT_TRUE(h.mailbox.InMailbox(1));
    EXPECT_FALSE(h.mailbox.InMailbox(2));
    EXPECT_EQ(1, test::OkLines(h.console.out()));

    const auto accepted = h.smtp.accepted();
    ASSERT_EQ(c.deliveredToSmtp ? 2u : 1u, accepted.size());
    EXPECT_EQ("RCPT TO: <r2@y>", accepted.back().rcptTo);
    EXPECT_EQ(WireMessage({"From: s2@x", "To: r2@y", "", "second body"}), accepted.back().data);

    const auto commands = h.smtp.commands();
    const bool reset = std::find(commands.begin(), commands.end(), "RSET") != commands.end();
    EXPECT_EQ(c.reset, reset);
}

const FailureCase kFailures[] = {
    {"RetrRefused",
     [](PullHarness& h) { h.mailbox.Reply("RETR 1", "-ERR message locked\r\n"); },
     "POP RETR command failed, reply -ERR message locked\n",
     {EventType::Error, event::kPopRetr, {"-ERR message locked", "1"}},
     false,
     false},
    {"MailFromRefused",
     [](PullHarness& h) { h.smtp.Reply("MAIL", 1, "550 5.1.0 sender rejected\r\n"); },
     "SMTP MAIL FROM command failed, reply \r\n550 5.1.0 sender rejected\n",
     {EventType::Error, event::kSmtpMailFrom, {"\r\n550 5.1.0 sender rejected", "s1@x"}},
     false,
     false},
    {"RcptToRefused",
     [](PullHarness& h) { h.smtp.Reply("RCPT", 1, "550 5.1.1 no such user\r\n"); },
     "SMTP RCPT TO command failed, reply \r\n550 5.1.1 no such user\n",
     {EventType::Error, event::kSmtpRcptTo, {"\r\n550 5.1.1 no such user", "r1@y"}},
     true,
     false},
    {"DataRefused",
     [](PullHarness& h) { h.smtp.Reply("DATA", 1, "554 5.5.1 no valid recipients\r\n"); },
     "SMTP DATA command failed, reply \r\n554 5.5.1 no valid recipients\n",
     {EventType::Error, event::kSmtpData, {"\r\n554 5.5.1 no valid recipients"}},
     true,
     false},
    {"MessageRejected",
     [](PullHarness& h) { h.smtp.Reply(".", 1, "552-5.3.4 too big\r\n552 5.3.4 really\r\n"); },
     "SMTP message rejected, reply \r\n552-5.3.4 too big\r\n552 5.3.4 really\n",
     {EventType::Error, event::kSmtpMessageText, {"\r\n552-5.3.4 too big\r\n552 5.3.4 really"}},
     false,
     false},
    {"DeleRefused",
     [](PullHarness& h) { h.mailbox.Reply("DELE 1", "-ERR cannot delete\r\n"); },
     "POP DELE commanded failed, reply -ERR cannot delete\n",
     {EventType::Error, event::kPopDele, {"-ERR cannot delete", "1"}},
     false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Transfer, FailureTable, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(TransferRefusals, RecipientAcceptedWith251IsDelivered) {
    PullHarness h;
    h.mailbox = test::Pop3Mailbox({WireMessage({"To: moved@y", "", "b"})});
    h.smtp.Reply("RCPT", 0, "251 2.1.5 user not local; will forward\r\n");
    h.Run();
    EXPECT_EQ("", h.console.err());
    EXPECT_EQ(1u, h.smtp.accepted().size());
    EXPECT_FALSE(h.mailbox.InMailbox(1));
}

TEST(TransferRefusals, AfterTheSecondRecipientIsRefusedTheThirdMessageMoves) {
    PullHarness h;
    h.mailbox = test::Pop3Mailbox({WireMessage({"To: one@y", "", "1"}), WireMessage({"To: two@y", "", "2"}),
                                   WireMessage({"To: three@y", "", "3"})});
    h.smtp.Reply("RCPT", 2, "550 5.1.1 unknown\r\n");
    h.Run();
    EXPECT_EQ((std::vector<std::string>{"HELO testhost", "MAIL FROM: <OSKELT-DAEMON>", "RCPT TO: <one@y>",
                                        "DATA", "MAIL FROM: <OSKELT-DAEMON>", "RCPT TO: <two@y>", "RSET",
                                        "MAIL FROM: <OSKELT-DAEMON>", "RCPT TO: <three@y>", "DATA", "QUIT"}),
              h.smtp.commands());
    // DELE only for what the SMTP server took, each right after it took it.
    EXPECT_EQ((std::vector<std::string>{"USER anna", "PASS s3cret!pw", "STAT", "RETR 1", "DELE 1", "RETR 2",
                                        "RETR 3", "DELE 3", "QUIT"}),
              h.mailbox.commands());
    EXPECT_TRUE(h.mailbox.InMailbox(2));
    EXPECT_TRUE(h.anyFailure);
}

// --- Dropped connections ------------------------------------------------------------------------------

// A POP3 server that signs on, offers `count` messages and sends only `partial` of the first before it
// closes.
void PopDroppingInsideTheMessage(ScriptedPeer& peer, const std::string& partial, int count = 1) {
    peer.send("+OK ready\r\n")
        .expectLine()
        .send("+OK\r\n")
        .expectLine()
        .send("+OK\r\n")
        .expectLine()
        .send("+OK " + std::to_string(count) + " 500\r\n")
        .expectLine()
        .send("+OK\r\n" + partial)
        .pause(100ms)
        .close();
}

TEST(TransferDrops, PopDropInTheHeaderSendsNothingOfTheMessage) {
    PullHarness h;
    PopDroppingInsideTheMessage(h.ScriptPop(), "From: a@x\r\nSubject: cut");
    h.Run();
    EXPECT_EQ((std::vector<std::string>{"HELO testhost", "QUIT"}), h.smtp.commands());
    EXPECT_EQ(std::string::npos, h.console.out().find("Message from"));
    EXPECT_TRUE(h.anyFailure);
    EXPECT_EQ("QUIT command failed\n", h.console.err());
}

TEST(TransferDrops, PopDropInTheBodyNeverEndsTheSmtpMessage) {
    PullHarness h;
    PopDroppingInsideTheMessage(h.ScriptPop(), "From: a@x\r\n\r\nline one\r\nline two\r\n");
    const auto start = std::chrono::steady_clock::now();
    h.Run();
    // The SMTP connection is given up at once rather than left waiting inside the message until the server
    // gives up, minutes later.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1min);
    EXPECT_TRUE(h.smtp.dataStarted());
    EXPECT_TRUE(h.smtp.messages().empty());  // the end line never came
    EXPECT_EQ(std::string::npos, h.popPeer.received().find("DELE"));
    EXPECT_EQ(0, test::OkLines(h.console.out()));
    EXPECT_TRUE(h.anyFailure);
}

TEST(TransferDrops, SmtpDropInTheBodyLeavesTheMessageAndTheToolAlive) {
    std::vector<std::string> lines = {"From: a@x", "To: b@y", ""};
    for (int i = 0; i < 3000; ++i)
        lines.push_back("body line " + std::to_string(i) + std::string(60, '.'));
    PullHarness h;
    h.mailbox = test::Pop3Mailbox({WireMessage(lines), WireMessage({"Subject: second", "", "b"})});
    h.smtp.DropOnDataLine("body line 50");
    h.Run();  // SIGPIPE would end the test program here
    EXPECT_NE(std::string::npos, h.console.err().find("SMTP message rejected, reply "));
    EXPECT_TRUE(h.smtp.messages().empty());
    EXPECT_TRUE(h.mailbox.InMailbox(1));
    EXPECT_TRUE(h.mailbox.InMailbox(2));
    EXPECT_TRUE(h.mailbox.deleted().empty());
    EXPECT_TRUE(h.mailbox.quitReceived());
}

// Once either connection is lost no further message can move: the run goes straight to its end, reports
// only the failure that happened, and sends no QUIT on a connection that is gone.
struct LostConnectionCase {
    const char* name;
    std::function<void(PullHarness&)> setUp;
    std::string errorText;
    std::vector<uint32_t> events;
    std::vector<std::string> smtpCommands;
};

void PrintTo(const LostConnectionCase& c, std::ostream* os) {
    *os << c.name;
}

class LostConnection : public testing::TestWithParam<LostConnectionCase> {};

TEST_P(LostConnection, NoFurtherMessageIsTried) {
    const LostConnectionCase& c = GetParam();
    PullHarness h;
    c.setUp(h);
    h.Run();
    EXPECT_EQ(c.errorText, h.console.err());
    EXPECT_EQ(c.events, h.events.ids());
    EXPECT_EQ(c.smtpCommands, h.smtp.commands());
    const std::string popReceived = h.popPeer.received();
    EXPECT_EQ(std::string::npos, popReceived.find("RETR 2"));
    EXPECT_EQ(std::string::npos, popReceived.find("DELE"));
    EXPECT_EQ(0, test::OkLines(h.console.out()));
}

const LostConnectionCase kLostConnections[] = {
    {"PopServerGoneInTheBody",
     [](PullHarness& h) { PopDroppingInsideTheMessage(h.ScriptPop(), "From: a@x\r\n\r\nline one\r\n", 3); },
     "QUIT command failed\n",
     {event::kPopQuit},
     {"HELO testhost", "MAIL FROM: <a@x>", "RCPT TO: <root>", "DATA"}},
    {"SmtpServerGoneInTheBody",
     [](PullHarness& h) {
         std::vector<std::string> lines = {"From: a@x", ""};
         for (int i = 0; i < 3000; ++i)
             lines.push_back("body line " + std::to_string(i) + std::string(60, '.'));
         h.mailbox = test::Pop3Mailbox({WireMessage(lines), WireMessage({"Subject: 2", "", "b"}),
                                        WireMessage({"Subject: 3", "", "c"})});
         h.smtp.DropOnDataLine("body line 50");
     },
     "SMTP message rejected, reply \n",
     {event::kSmtpMessageText},
     {"HELO testhost", "MAIL FROM: <a@x>", "RCPT TO: <root>", "DATA"}},
};

INSTANTIATE_TEST_SUITE_P(Transfer, LostConnection, testing::ValuesIn(kLostConnections),
                         [](const testing::TestParamInfo<LostConnectionCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace korvane::oskelt
