/*
 * Tests LogWriter, which appends entries to a LogBuffer. An entry can be headed by the date, the
 * time, or both, read from an injected clock, and it is split into lines on CR. Before each line
 * the writer runs the message pump, and it cuts over-long lines, keeps the buffer at its line
 * limit and passes the lines to an echo callback. The fixture fixes the zone to UTC and the clock
 * to one moment, so the headers can be written out exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "LogWriter.h"

namespace korvane {
namespace {

// 2006-03-07 14:05:09 in UTC: the example of the log header.
constexpr std::time_t kMoment = 1141740309;

class LogWriterTest : public testing::Test {
protected:
    // Setting TZ and calling tzset makes local time equal UTC; otherwise the header would depend
    // on the machine's zone.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Copies the buffer's lines so they compare directly with an expected vector.
    std::vector<std::string> lines() const { return {buffer.lines().begin(), buffer.lines().end()}; }

    LogBuffer buffer;
    MainFormState state;
    RecordingMessagePump pump;
    // Declared after buffer, state and pump, which it takes at construction.
    LogWriter writer{buffer, state, pump, [] { return kMoment; }};
};

TEST_F(LogWriterTest, HeaderAndLinesByTheTwoSwitches) {
    struct Case {
        bool date;
        bool time;
        std::string text;
        std::vector<std::string> expected;
    };
    // The header is "MM/DD/YYYY", "HH:MM:SS", or both joined by a space, followed by a rule of '='
    // of the same length: 10 + 1 + 8 = 19. Only CR splits lines, so a trailing CR leaves an empty
    // last line and empty text gives one empty line.
    const Case cases[] = {
        {false, false, "abc", {"abc"}},
        {false, false, "", {""}},
        {true, true, "", {"03/07/2006 14:05:09", std::string(19, '='), ""}},
        {false, true, "a\rb", {"14:05:09", std::string(8, '='), "a", "b"}},
        {true, false, "x", {"03/07/2006", std::string(10, '='), "x"}},
        {false, false, "x\r\ny", {"x", "\ny"}},  // a line feed is no separator
        {false, false, "end\r", {"end", ""}},
    };
    for (const auto& c : cases) {
        buffer.clear();
        state.LogDate = c.date;
        state.LogTime = c.time;
        writer.AddToLog(c.text);
        EXPECT_EQ(lines(), c.expected) << c.text;
    }
}

// Each entry carries the moment it was written, also right after an entry of another second.
TEST_F(LogWriterTest, EachEntryHasItsOwnMoment) {
    std::time_t moment = kMoment;
    // A second writer reads the clock from moment. 61 seconds on, 14:05:09 becomes 14:06:10, and c
    // repeats the header even though its second matches b's.
    LogWriter ticking{buffer, state, pump, [&] { return moment; }};
    state.LogTime = true;
    ticking.AddToLog("a");
    moment += 61;
    ticking.AddToLog("b");
    ticking.AddToLog("c");
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"14:05:09", std::string(8, '='), "a", "14:06:10", std::string(8, '='),
                                        "b", "14:06:10", std::string(8, '='), "c"}));
}

// The first pump, before "outer 1", writes a nested entry that lands whole ahead of the outer
// lines. Three outer lines and two inner lines give 5 pumps.
TEST_F(LogWriterTest, PumpRunsBeforeEachLineAndAnEntryWrittenMeanwhileStandsWholeBeforeIt) {
    bool nested = false;
    pump.action = [&] {
        if (nested)
            return;
        nested = true;
        writer.AddToLog("inner 1\rinner 2");
    };
    writer.AddToLog("outer 1\router 2\router 3");
    EXPECT_EQ(lines(), (std::vector<std::string>{"inner 1", "inner 2", "outer 1", "outer 2", "outer 3"}));
    EXPECT_EQ(pump.calls, 5);
}

// The server data "250-a\r\n250 b\r\n" loses only its first CR LF, giving "250-a250 b\r\n".
// Splitting on CR then leaves "Server:  250-a250 b" and a last line "\n".
TEST_F(LogWriterTest, GatewayDataOnlyWithDataLoggingAndWithoutItsFirstLineEnd) {
    writer.SMTPGatewayData(true, "EHLO a\r\n");
    EXPECT_TRUE(lines().empty());

    state.UseProtocol = true;
    writer.SMTPGatewayData(true, "EHLO a\r\n");
    writer.SMTPGatewayData(false, "250-a\r\n250 b\r\n");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Client:  EHLO a", "Server:  250-a250 b", "\n"}));
}

// A long line is kept only up to the line bound, with the cut and the line's length shown; a character that
// the bound would split goes whole to the cut.
TEST_F(LogWriterTest, LongLinesAreCut) {
    // Exactly kLogLineBytes stays whole. In the last case the two-byte character would start at
    // byte kLogLineBytes - 1 and be split, so both of its bytes go, while the stated length still
    // counts them.
    const std::string cut = " ... [cut, ";
    const std::string longest(kLogLineBytes, 'x');
    const std::string umlaut = "\xc3\xa4";
    const struct {
        const char* name;
        std::string line;
        std::string kept;
    } cases[] = {
        {"at the bound", longest, longest},
        {"one byte more", longest + "y",
         longest + cut + std::to_string(kLogLineBytes + 1) + " bytes in all]"},
        {"a megabyte", std::string(1 << 20, 'z'),
         std::string(kLogLineBytes, 'z') + cut + std::to_string(1 << 20) + " bytes in all]"},
        {"a character across the bound", std::string(kLogLineBytes - 1, 'x') + umlaut,
         std::string(kLogLineBytes - 1, 'x') + cut + std::to_string(kLogLineBytes + 1) + " bytes in all]"},
    };
    for (const auto& c : cases) {
        buffer.clear();
        // The short lines around the long one show that only the long line is cut.
        writer.AddToLog("short\r" + c.line + "\rshort");
        EXPECT_EQ(lines(), (std::vector<std::string>{"short", c.kept, "short"})) << c.name;
    }

    // The data log's pieces of a long line each show as one cut line.
    buffer.clear();
    state.UseProtocol = true;
    // The 9-byte "Client:  " prefix counts toward the bound, leaving kLogLineBytes - 9 data bytes.
    // The data holds no CR, so it stays one line.
    writer.SMTPGatewayData(true, std::string(64 * 1024, 'b'));
    ASSERT_EQ(buffer.size(), 1u);
    EXPECT_EQ(buffer.lines()[0], "Client:  " + std::string(kLogLineBytes - 9, 'b') + cut +
                                     std::to_string(9 + 64 * 1024) + " bytes in all]");
}

// 2999 old lines and 5 new ones go over the limit, and AddToLog drops the oldest lines so the
// buffer ends at exactly kLogLineLimit.
TEST_F(LogWriterTest, EveryWriterKeepsTheLogAtItsLimit) {
    std::vector<std::string> many(2999, "old");
    writer.appendDirect(many);
    writer.AddToLog("1\r2\r3\r4\rnew");
    ASSERT_EQ(buffer.size(), kLogLineLimit);
    EXPECT_EQ(buffer.lines().back(), "new");
    EXPECT_EQ(buffer.lines().front(), "old");

    // appendDirect adds lines without trimming; only the later applyLimit brings the buffer back
    // to the limit.
    writer.appendDirect(std::vector<std::string>(10, "direct"));
    EXPECT_EQ(buffer.size(), kLogLineLimit + 10);  // direct writers apply the limit themselves
    writer.applyLimit();
    EXPECT_EQ(buffer.size(), kLogLineLimit);
}

// The echo receives lines from both appendDirect and AddToLog, in the order they were written.
TEST_F(LogWriterTest, EchoSeesEveryLine) {
    std::vector<std::string> echoed;
    writer.setEcho(
        [&](const std::vector<std::string>& l) { echoed.insert(echoed.end(), l.begin(), l.end()); });
    writer.appendDirect({"header"});
    writer.AddToLog("entry");
    EXPECT_EQ(echoed, (std::vector<std::string>{"header", "entry"}));
}

}  // namespace
}  // namespace korvane
