// The Oskelt program itself, run as Korvane runs it.
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"

namespace korvane::oskelt {
namespace {

const std::string kOskelt = std::string(KORVANE_BIN_DIR) + "/Oskelt";

// With only the server given, the program prints its usage text to standard output and exits with
// status 2; the match is exact, so changing any line, even a misspelling like "receipient", fails
// this test.
TEST(OskeltProgram, PrintsTheUsageTextByteForByte) {
    // The 26 lines as the tool has always printed them, spellings included.
    const char* const lines[] = {
        "oskelt v1.05",
        "",
        "usage:",
        "   oskelt <popsrvr> <user> <pass> <options>",
        "",
        "where:",
        "   <popsrvr> = pop server address",
        "   <user>    = pop account name",
        "   <pass>    = pop account password",
        "   <options> = any of:-",
        "       /s:smtp server address",
        "           default = local machine",
        "       /ps:pop server socket",
        "           default = pop3",
        "       /ss:smtp server socket",
        "           default = smtp",
        "       /le   = write error events to event log",
        "       /lw   = write warning events to event log",
        "       /li   = write info events to event log",
        "       /t:timeout in seconds",
        "           default = 10",
        "       /to:recipient",
        "           deliver all mail to this address",
        "       /r:custom receipient field",
        "           header field that will contain",
        "           receipient",
    };
    // Each line gets its own LF and no CR, so the expected text also ends with a line end after
    // the last line.
    std::string expected;
    for (const char* line : lines)
        expected += std::string(line) + "\n";

    const test::ProgramResult result = test::RunProgram({kOskelt, "pop.example"});
    EXPECT_EQ(expected, result.out);
    EXPECT_EQ("", result.err);
    // Status 2 marks a usage exit, the same status the missing-password test below expects.
    EXPECT_EQ(2, result.exitStatus);
}

TEST(OskeltProgram, NoPasswordAnywhereIsUsage) {
    // No password argument and an empty OSKELT_PASSWORD leave no password anywhere, so the run
    // must fall back to usage.
    const test::ProgramResult result = test::RunProgram({kOskelt, "127.0.0.1", "anna"}, {"OSKELT_PASSWORD="});
    EXPECT_EQ(2, result.exitStatus);
    // find() returning 0 only checks that the output begins with the version line, not the whole
    // usage text.
    EXPECT_EQ(0u, result.out.find("oskelt v1.05\n"));
}

}  // namespace
}  // namespace korvane::oskelt
