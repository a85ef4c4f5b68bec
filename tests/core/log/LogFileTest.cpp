/*
 * Checks that SaveLogFile replaces a file with its lines, each ended by CR LF, and that a failed
 * write throws with the system's reason.
 */
#include <gtest/gtest.h>

#include "LogFile.h"
#include "TempDir.h"

namespace korvane {
namespace {

TEST(SaveLogFile, WritesEveryLineWithCrLfReplacingTheFile) {
    test::TempDir dir;
    const auto path = dir.write("Korvane.log", "old content that is longer than the new one");
    // Lines are written as they stand: the leading line feed stays inside its line, the empty line
    // becomes a bare CR LF, and the longer old content is gone.
    SaveLogFile(path.string(), {"ACCOUNT: a@b", "\nline with a feed", "", "\xC3\xBC"});
    EXPECT_EQ(test::TempDir::read(path), "ACCOUNT: a@b\r\n\nline with a feed\r\n\r\n\xC3\xBC\r\n");
}

TEST(SaveLogFile, FailureSaysWhy) {
    test::TempDir dir;
    const auto notAFolder = dir.write("file", "x");
    try {
        // The parent path is a plain file, so the open fails.
        SaveLogFile((notAFolder / "Korvane.log").string(), {"x"});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace korvane
