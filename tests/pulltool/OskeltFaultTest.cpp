// Oskelt as a program against servers that misbehave and in an environment that is broken. Whatever
// happens, no message is lost or altered, nothing is deleted before the SMTP server took it, memory stays
// bounded, and the run ends on its own. Each test runs in a network namespace of its own, with the servers
// on the ports Oskelt finds by service name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PostfixServer.h"
#include "PrivateNetwork.h"
#include "ProgramRun.h"
#include "PullHarness.h"
#include "ScriptedMailServers.h"
#include "ScriptedPeer.h"

namespace korvane::oskelt {
namespace {

using namespace std::chrono_literals;
using korvane::test::OutputWiring;
using korvane::test::ProgramResult;
using test::WireMessage;

const std::string kOskelt = std::string(KORVANE_BIN_DIR) + "/Oskelt";

// Far below what an unbounded buffer reaches on the hostile streams below; the sanitizers' own keep of
// freed memory is held small, so that what is measured is the program's.
constexpr long kMemoryCeilingKb = 32 * 1024;
const std::string kSmallQuarantine = "ASAN_OPTIONS=quarantine_size_mb=4:thread_local_quarantine_size_kb=64";

const std::string kPlainMessage =
    WireMessage({"From: a@example.test", "To: collector@example.test", "", "body"});

// A header that never seems to end: 64 MB of field lines, each a step of its own, before the empty line.
std::string EndlessHeaderMessage() {
    std::string message = "From: a@example.test\r\n";
    const std::string line = "X-Filler: " + std::string(246, 'f') + "\r\n";
    while (message.size() < 64 * 1024 * 1024)
        message += line;
    return message + "\r\nbody\r\n";
}

// A reply to the end of the data that goes on and on before its last line.
std::string EndlessReply() {
    std::string reply;
    const std::string line = "250-" + std::string(200, 'r') + "\r\n";
    while (reply.size() < 64 * 1024 * 1024)
        reply += line;
    return reply + "250 finally\r\n";
}

// What a stranger mails into the box, as a POP3 server that does not dot-stuff serves it: lines that
// begin with a lone "." followed by a bare line end, and a transaction of its own behind each.
const std::string kUnstuffedSmuggling =
    "From: stranger@example.org\r\nTo: collector@example.test\r\nSubject: hello\r\n\r\n"
    "hello\r\n"
    ".\nMAIL FROM:<evil@example.org>\r\nRCPT TO:<victim@example.test>\r\nDATA\r\nSubject: lf\r\n\r\nx\r\n"
    ".\rMAIL FROM:<evil@example.org>\r\nRCPT TO:<victim@example.test>\r\nDATA\r\nSubject: cr\r\n\r\nx\r\n"
    ".\n\rMAIL FROM:<evil@example.org>\r\nRCPT TO:<victim@example.test>\r\nDATA\r\nSubject: lfcr\r\n\r\nx\r\n"
    "tail\r\n";

// Three messages from a POP3 server that does not dot-stuff: the first body holds a line "." and behind it
// what looks like the replies to the commands that follow, and then a message of a stranger's making.
std::vector<std::string> UnstuffedFalseEnds() {
    return {WireMessage({"From: a@example.test", "To: collector@example.test", "", "first", ".", "X"}),
            kPlainMessage, kPlainMessage};
}
std::vector<std::string> UnstuffedInjection() {
    return {WireMessage({"From: a@example.test", "To: collector@example.test", "", "hello", ".", "+OK", "+OK",
                         "From: evil@example.org", "To: victim@example.test", "", "made up", "."}),
            kPlainMessage};
}

struct FaultCase {
    const char* name = "";
    std::function<std::vector<std::string>()> mailbox{};  // served as given, without dot-stuffing
    std::function<void(test::SmtpServer&)> smtp{};        // the scripted SMTP server; none: real postfix
    OutputWiring out = OutputWiring::Captured;
    OutputWiring err = OutputWiring::Captured;
    int watchdogSeconds = 30;  // long enough for the hostile streams to be read to their end
    int exitStatus = 0;
    std::string errText{};                   // a text standard error holds (where it can be read)
    std::vector<std::string> popCommands{};  // the POP3 command stream, exactly
    std::size_t delivered = 0;               // messages the SMTP server took
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<std::string> kDeliveredOne = {"USER anna", "PASS pw", "STAT", "RETR 1", "DELE 1", "QUIT"};

class OskeltFaults : public testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        if (const std::string why = korvane::test::EnterPrivateNetwork(); !why.empty())
            GTEST_SKIP() << why;
    }
};

TEST_P(OskeltFaults, NothingIsLostAndTheRunEndsAtBoundedMemory) {
    const FaultCase& c = GetParam();
    korvane::test::ScriptedPeer popPeer;
    test::Pop3Mailbox mailbox(c.mailbox());
    mailbox.Attach(popPeer);
    popPeer.start(110);
    korvane::test::ScriptedPeer smtpPeer;
    test::SmtpServer smtp;
    std::unique_ptr<korvane::test::PostfixServer> postfix;
    if (c.smtp) {
        c.smtp(smtp);
        smtp.Attach(smtpPeer);
        smtpPeer.start(25);
    } else {
        postfix = std::make_unique<korvane::test::PostfixServer>(
            25, "example.test", std::vector<std::string>{"collector", "victim"});
    }

    korvane::test::ProgramSetup setup;
    setup.environment = {"OSKELT_PASSWORD=", kSmallQuarantine};
    setup.out = c.out;
    setup.err = c.err;
    setup.limit = 5min;
    setup.measurePeakMemory = true;
    const ProgramResult run = korvane::test::RunProgram(
        {kOskelt, "127.0.0.1", "anna", "pw", "/s:127.0.0.1", "/t:" + std::to_string(c.watchdogSeconds)},
        setup);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(c.exitStatus, run.exitStatus) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.errText)) << run.err.substr(0, 2000);
    EXPECT_LT(run.peakMemoryKb, kMemoryCeilingKb);
    if (c.exitStatus == 3) {
        // The peers hold their side for minutes: a run that ended long before them was ended by the watchdog.
        EXPECT_LT(run.elapsed, 1min) << "longer than the watchdog's time";
    }
    ASSERT_TRUE(popPeer.waitDone()) << "the POP3 server's session to end";
    EXPECT_EQ(c.popCommands, mailbox.commands());
    if (postfix) {
        ASSERT_TRUE(postfix->WaitUntilQueueEmpty()) << "postfix to deliver its queue";
        EXPECT_EQ(c.delivered, postfix->Mailbox("collector").Count());
        EXPECT_EQ(0u, postfix->Mailbox("victim").Count());
    } else {
        if (smtpPeer.acceptedConnections() > 0) {
            ASSERT_TRUE(smtpPeer.waitDone()) << "the SMTP server's session to end";
        }
        EXPECT_EQ(c.delivered, smtp.accepted().size());
    }
}

const FaultCase kFaults[] = {
    {.name = "StandardOutputNobodyReads",
     .mailbox = [] { return std::vector<std::string>{kPlainMessage}; },
     .smtp = [](test::SmtpServer&) {},
     .out = OutputWiring::BlockedPipe,
     .watchdogSeconds = 2,
     .exitStatus = 3,
     .errText = "Timeout occured whilst "},
    {.name = "NeitherOutputIsRead",
     .mailbox = [] { return std::vector<std::string>{kPlainMessage}; },
     .smtp = [](test::SmtpServer&) {},
     .out = OutputWiring::BlockedPipe,
     .err = OutputWiring::BlockedPipe,
     .watchdogSeconds = 2,
     .exitStatus = 3},
    {.name = "NonStuffingPop3ServerIntoPostfix",
     .mailbox = [] { return std::vector<std::string>{kUnstuffedSmuggling}; },
     .popCommands = kDeliveredOne,
     .delivered = 1},
    {.name = "NonStuffingPop3ServerEndsAMessageEarly",
     .mailbox = UnstuffedFalseEnds,
     .exitStatus = 1,
     .errText = "Out of step with the pop server: it sent 'X' unasked after the end of message 1; ending "
                "without QUIT, mailbox intact\n",
     .popCommands = {"USER anna", "PASS pw", "STAT", "RETR 1"}},
    {.name = "NonStuffingPop3ServerServesAMessageOfTheSenders",
     .mailbox = UnstuffedInjection,
     .exitStatus = 1,
     .errText = "Out of step with the pop server: it sent '+OK' unasked after the end of message 1; ending "
                "without QUIT, mailbox intact\n",
     .popCommands = {"USER anna", "PASS pw", "STAT", "RETR 1"}},
    {.name = "EndlessHeader",
     .mailbox =
         [] {
             return std::vector<std::string>{EndlessHeaderMessage(), kPlainMessage};
         },
     .smtp = [](test::SmtpServer&) {},
     .exitStatus = 1,
     .errText = "Message header from pop server longer than 1048576 bytes\n",
     .popCommands = {"USER anna", "PASS pw", "STAT", "RETR 1", "RETR 2", "DELE 2", "QUIT"},
     .delivered = 1},
    {.name = "EndlessReply",
     .mailbox =
         [] {
             return std::vector<std::string>{kPlainMessage, kPlainMessage};
         },
     .smtp = [](test::SmtpServer& smtp) { smtp.Reply(".", 1, EndlessReply()); },
     .exitStatus = 1,
     .errText = "SMTP message rejected, reply \r\n250-rrr",
     .popCommands = {"USER anna", "PASS pw", "STAT", "RETR 1", "QUIT"},
     .delivered = 1},  // the server has it, and so has the mailbox: at worst it comes twice, never lost
    {.name = "StandardOutputClosed",
     .mailbox = [] { return std::vector<std::string>{kPlainMessage}; },
     .smtp = [](test::SmtpServer&) {},
     .out = OutputWiring::Closed,
     .popCommands = kDeliveredOne,
     .delivered = 1},
    {.name = "StandardErrorClosed",  // and a failure text to write there
     .mailbox = [] { return std::vector<std::string>{kPlainMessage}; },
     .smtp = [](test::SmtpServer& smtp) { smtp.Reply("RCPT", 1, "550 5.1.1 no such user\r\n"); },
     .err = OutputWiring::Closed,
     .exitStatus = 1,
     .popCommands = {"USER anna", "PASS pw", "STAT", "RETR 1", "QUIT"}},
};

INSTANTIATE_TEST_SUITE_P(Oskelt, OskeltFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::oskelt
