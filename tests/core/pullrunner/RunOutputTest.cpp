/*
 * Checks the output helpers. CaptureLines turns raw captured text into lines, JoinRunOutput ends
 * each line with LF CR, and FormatRunOutput builds a log entry from a header and such output.
 */
#include <gtest/gtest.h>

#include "RunOutput.h"

namespace korvane {
namespace {

// CR LF, LF and a lone CR each end one line, so "a\r\r\nb" has an empty middle line. Only leading
// blank lines are dropped.
TEST(CaptureLines, EveryLineEndAndLeadingBlankLinesDropped) {
    struct Case {
        std::string capture;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\n \r\n\t\nX\n\nY\n", {"X", "", "Y"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureLines(c.capture), c.lines) << testing::PrintToString(c.capture);
}

// The header is kept as given. Each line is trimmed at both ends, empty lines stay, and text
// without a final LF CR is dropped.
TEST(FormatRunOutput, HeaderThenTrimmedLinesEachEndedByCr) {
    struct Case {
        std::string output;
        std::string header;
        std::string formatted;
    };
    const Case cases[] = {
        {"", "anna@pop", "ACCOUNT: anna@pop\r"},
        {"", "", "ACCOUNT: \r"},
        {JoinRunOutput({"connected", "          to: bob@example", "OK \t"}), "a@b",
         "ACCOUNT: a@b\rconnected\rto: bob@example\rOK\r"},
        {JoinRunOutput({"x", "", "y"}), " h ", "ACCOUNT:  h \rx\r\ry\r"},
        {DisabledRunOutput(), "anna@pop", "ACCOUNT: anna@pop\r[Disabled]\r"},
        {"no line end", "h", "ACCOUNT: h\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRunOutput(c.output, c.header), c.formatted) << c.output;
}

TEST(JoinRunOutput, EveryLineFollowedByLfCr) {
    EXPECT_EQ(JoinRunOutput({"a", "b"}), "a\n\rb\n\r");
    EXPECT_EQ(JoinRunOutput({}), "");
}

}  // namespace
}  // namespace korvane
