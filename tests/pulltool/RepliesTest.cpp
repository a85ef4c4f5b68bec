/*
 * Tests PopReply and SmtpReply against canned byte streams fed through a LineReader whose read
 * callback hands out the bytes in chunks and then returns 0. Each table case gets a fresh reader,
 * but all cases share one RunContext, so run.replyText always holds the last reply read, and
 * activity steps and console output build up across the cases. A POP reply is judged by whether it
 * begins with "+OK" or "-ERR" in any letter case, and it is echoed to the console. An SMTP reply
 * yields its leading number and all its lines, and it is not echoed. Lines are cut at 255 bytes,
 * and an SMTP reply over 16384 bytes fails and ends the reader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Console.h"
#include "LineReader.h"
#include "PullHarness.h"
#include "Replies.h"
#include "Reporter.h"
#include "RunContext.h"

namespace korvane::oskelt {
namespace {

// The received bytes in one receive each per chunk, then the peer's close.
LineReader Received(std::string bytes) {
    // Shared pointers let every copy of the lambda use the same bytes and the same read position,
    // and keep both alive after Received returns.
    auto data = std::make_shared<std::string>(std::move(bytes));
    auto offset = std::make_shared<size_t>(0);
    return LineReader([data, offset](char* into, size_t capacity) -> long {
        // The offset only ever grows by n, so the subtraction cannot underflow; once every byte
        // has been handed out, n is 0.
        const size_t n = std::min(capacity, data->size() - *offset);
        std::memcpy(into, data->data() + *offset, n);
        *offset += n;
        return static_cast<long>(n);
    });
}

// One RunContext is used by every call in a test, so its replyText is overwritten on each reply.
struct ReplyFixture : testing::Test {
    PullOptions options;
    CapturingConsole console;
    test::RecordingEvents events;
    test::RecordingActivity activity;
    Reporter reporter{console, events, 0};
    RunContext run{options, console, reporter, activity, {}, {}};
};

struct PopCase {
    const char* name;
    std::string received;
    PopAnswer answer;
    // What run.replyText must hold afterwards: the line without its CR LF, cut to 255 bytes.
    std::string replyText;
};

using PopReplies = ReplyFixture;

TEST_F(PopReplies, Table) {
    // For example, ClosedInsideALongLine sends 303 bytes with no line end: the text keeps the
    // first 255 ("+OK" plus 252 x), and the answer is Failed because the close came first.
    const PopCase cases[] = {
        {"Positive", "+OK ready\r\n", PopAnswer::Positive, "+OK ready"},
        {"AnyLetterCase", "+ok\r\n", PopAnswer::Positive, "+ok"},
        {"OkayCountsToo", "+OKAY 5\r\n", PopAnswer::Positive, "+OKAY 5"},
        {"Negative", "-ERR no\r\n", PopAnswer::Failed, "-ERR no"},
        {"NegativeInAnyLetterCase", "-err\r\n", PopAnswer::Failed, "-err"},
        {"NoPlusIsNoReply", "OK ready\r\n", PopAnswer::OutOfStep, "OK ready"},
        {"TooShort", "+O\r\n", PopAnswer::OutOfStep, "+O"},
        {"AMessageLine", ".\r\n", PopAnswer::OutOfStep, "."},
        {"EmptyLine", "\r\n", PopAnswer::OutOfStep, ""},
        {"ClosedBeforeTheLineEnd", "+OK", PopAnswer::Failed, "+OK"},
        {"ClosedInsideALongLine", "+OK" + std::string(300, 'x'), PopAnswer::Failed,
         "+OK" + std::string(252, 'x')},
        {"ClosedInsideALineThatIsNoReply", "X", PopAnswer::Failed, "X"},
        {"ClosedWithNothing", "", PopAnswer::Failed, ""},
    };
    // Every POP reply, including a failed or empty one, is expected on the console as "<< " plus
    // its text and a newline.
    std::string echoed;
    for (const PopCase& c : cases) {
        LineReader reader = Received(c.received);
        EXPECT_EQ(c.answer, PopReply(reader, run)) << c.name;
        EXPECT_EQ(c.replyText, run.replyText) << c.name;
        echoed += "<< " + c.replyText + "\n";
    }
    // One activity step per PopReply call, one for each of the 13 cases.
    EXPECT_EQ(std::vector<std::string>(std::size(cases), "waiting for response from pop server"),
              activity.steps());
    EXPECT_EQ(echoed, console.out());
}

TEST_F(PopReplies, RestOfALongLineIsDropped) {
    // The first line is 4 + 296 = 300 bytes: 255 are kept, and the other 45 must be skipped up to
    // the CR LF so that the next call reads "-ERR next" whole.
    LineReader reader = Received("+OK " + std::string(296, 'x') + "\r\n-ERR next\r\n");
    EXPECT_EQ(PopAnswer::Positive, PopReply(reader, run));
    EXPECT_EQ(255u, run.replyText.size());
    EXPECT_EQ(PopAnswer::Failed, PopReply(reader, run));
    EXPECT_EQ("-ERR next", run.replyText);
}

struct SmtpCase {
    const char* name;
    std::string received;
    int code;
    std::string replyText;
};

using SmtpReplies = ReplyFixture;

TEST_F(SmtpReplies, Table) {
    // Each line enters the text after a CR LF. A line whose fourth character is not "-" ends the
    // reply, as "25" shows. The code is 0 when no number leads the line or when the peer closed
    // first.
    const SmtpCase cases[] = {
        {"OneLine", "250 OK\r\n", 250, "\r\n250 OK"},
        {"ThreeLines", "220-a\r\n220-b\r\n220 c\r\n", 220, "\r\n220-a\r\n220-b\r\n220 c"},
        {"TwoCharacterLineEndsTheReply", "25\r\n", 25, "\r\n25"},
        {"NoNumber", "abc\r\n", 0, "\r\nabc"},
        {"BlanksBeforeTheCode", "  354 go\r\n", 354, "\r\n  354 go"},
        {"ClosedInsideAMultiLineReply", "250-first\r\n250 sec", 0, "\r\n250-first250 sec"},
        {"ClosedWithNothing", "", 0, ""},
    };
    for (const SmtpCase& c : cases) {
        LineReader reader = Received(c.received);
        EXPECT_EQ(c.code, SmtpReply(reader, run)) << c.name;
        EXPECT_EQ(c.replyText, run.replyText) << c.name;
    }
    EXPECT_EQ("", console.out());  // SMTP replies are not echoed
}

TEST_F(SmtpReplies, RestOfALongLineIsDroppedAndTheNextReplyReadsWhole) {
    LineReader reader = Received("250-" + std::string(300, 'x') + "\r\n250 done\r\n354 next\r\n");
    EXPECT_EQ(250, SmtpReply(reader, run));
    // "250-" plus 300 x is cut to 255 bytes: "250-" plus 251 x.
    EXPECT_EQ("\r\n250-" + std::string(251, 'x') + "\r\n250 done", run.replyText);
    EXPECT_EQ(354, SmtpReply(reader, run));
}

TEST_F(SmtpReplies, AReplyPastTheLimitFailsAndGivesTheConnectionUp) {
    // Each line adds CR LF and its 253 bytes to the text: 64 lines stay within the limit, 65 do not.
    const std::string more = "250-" + std::string(249, 'x') + "\r\n";
    std::string fits;
    // Sixty-three continuation lines plus one final line make 64 lines, each kept as 2 + 253 = 255
    // bytes, so 16320 in all; a 65th line would reach 16575.
    for (int i = 0; i < 63; ++i)
        fits += more;
    fits += "250 " + std::string(249, 'y') + "\r\n";
    LineReader whole = Received(fits + "221 bye\r\n");
    EXPECT_EQ(250, SmtpReply(whole, run));
    EXPECT_EQ(64u * 255u, run.replyText.size());
    EXPECT_EQ(221, SmtpReply(whole, run));

    // This stream has 65 lines, one too many. The call returns 0, and the note is placed right
    // after the 64 lines that fit. The reader is left ended, so the next call also gives 0 without
    // reading "221 never read".
    LineReader endless = Received(more + fits + "221 never read\r\n");
    EXPECT_EQ(0, SmtpReply(endless, run));
    EXPECT_EQ(64u * 255u, run.replyText.find("\r\n(reply longer than 16384 bytes)"));
    EXPECT_TRUE(endless.ended());
    EXPECT_EQ(0, SmtpReply(endless, run));
}

}  // namespace
}  // namespace korvane::oskelt
