/*
 * Checks the text forms of the OS version and of a date and time against fixed patterns.
 */
#include <gtest/gtest.h>

#include <regex>

#include "OsInfo.h"

namespace korvane {
namespace {

TEST(OsInfo, VersionTextHasNumbersThenTheReleaseInParentheses) {
    EXPECT_TRUE(std::regex_match(OsVersionText(), std::regex(R"(\d+\.\d+\.\d+ \(.+\))"))) << OsVersionText();
}

TEST(OsInfo, DateAndTimeFollowTheLocaleFormats) {
    setenv("LC_ALL", "C", 1);
    setenv("TZ", "UTC", 1);
    // tzset makes the changed TZ take effect before the moment is formatted.
    tzset();
    const std::time_t moment = 1797261142;  // 2026-12-14 15:12:22 UTC
    EXPECT_EQ(LocaleDateText(moment), "12/14/26");
    EXPECT_EQ(LocaleTimeText(moment), "15:12:22");
}

}  // namespace
}  // namespace korvane
