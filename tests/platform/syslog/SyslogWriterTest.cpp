/*
 * Checks that FormatSyslogDatagram builds a classic syslog line. Also checks that SyslogWriter
 * sends each report as one datagram to a socket path, with FakeLogDaemon as the receiver. The
 * formatted time depends on the process time zone, so the format fixture pins it to UTC for each
 * test and restores it afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "FakeLogDaemon.h"
#include "SyslogWriter.h"
#include "TempDir.h"

namespace korvane {
namespace {

class SyslogFormat : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        if (old)
            oldTz_ = old;
        // Kept apart from the string, so an unset TZ is unset again instead of being left as an
        // empty value.
        hadTz_ = old != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Runs tzset again after restoring, because the C library keeps the zone read at the last
    // tzset.
    void TearDown() override {
        if (hadTz_) {
            ::setenv("TZ", oldTz_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::string oldTz_;
    bool hadTz_ = false;
};

// The priority is facility times eight plus severity, as in syslog: facility 1 with warning gives
// <12>. A day below ten is padded with a blank. The message follows ": " unchanged, even with CR
// LF or when empty.
TEST_F(SyslogFormat, PriorityTimestampIdentifierAndPid) {
    // 2026-03-05 07:08:09 UTC and 2026-12-14 23:59:59 UTC.
    EXPECT_EQ(
        "<19>Mar  5 07:08:09 Oskelt[42]: text",
        FormatSyslogDatagram(kSyslogFacilityMail, SyslogSeverity::Error, 1772694489, "Oskelt", 42, "text"));
    EXPECT_EQ(
        "<22>Dec 14 23:59:59 Oskelt[7]: a\r\nb",
        FormatSyslogDatagram(kSyslogFacilityMail, SyslogSeverity::Info, 1797292799, "Oskelt", 7, "a\r\nb"));
    EXPECT_EQ("<12>Mar  5 07:08:09 x[1]: ",
              FormatSyslogDatagram(1, SyslogSeverity::Warning, 1772694489, "x", 1, ""));
}

TEST(SyslogWriter, SendsOneDatagramPerReport) {
    test::TempDir dir;
    const std::string path = (dir / "log").string();
    test::FakeLogDaemon daemon(path);
    ASSERT_TRUE(daemon.bound());
    SyslogWriter writer("Oskelt", kSyslogFacilityMail, path);

    // Format specifiers must arrive literally, which shows that the report text is never used as a
    // printf format.
    ASSERT_TRUE(writer.Write(SyslogSeverity::Error, "first %s %n"));
    ASSERT_TRUE(writer.Write(SyslogSeverity::Info, "second"));
    const std::string pid = std::to_string(::getpid());
    EXPECT_TRUE(std::regex_match(
        daemon.Next(), std::regex("<19>[A-Z][a-z]{2} [ 1-3][0-9] \\d\\d:\\d\\d:\\d\\d Oskelt\\[" + pid +
                                  "\\]: first %s %n")));
    EXPECT_TRUE(std::regex_match(daemon.Next(), std::regex("<22>.* Oskelt\\[" + pid + "\\]: second")));
}

TEST(SyslogWriter, IsSilentWhenNothingListens) {
    test::TempDir dir;
    SyslogWriter missing("Oskelt", kSyslogFacilityMail, (dir / "no-daemon").string());
    EXPECT_FALSE(missing.Write(SyslogSeverity::Error, "lost"));
    // A 200-character path is longer than a Unix socket address can hold, so Write returns false
    // without sending.
    SyslogWriter tooLong("Oskelt", kSyslogFacilityMail, std::string(200, 'x'));
    EXPECT_FALSE(tooLong.Write(SyslogSeverity::Error, "lost"));
}

}  // namespace
}  // namespace korvane
