#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "SyslogWriter.h"
#include "TempDir.h"

namespace korvane {
namespace {

// A datagram socket in a temporary folder standing in for the log daemon's /dev/log.
class FakeLogDaemon {
public:
    explicit FakeLogDaemon(const std::string& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "bind";
        timeval wait{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~FakeLogDaemon() { ::close(fd_); }
    // One datagram, or empty when none came within two seconds.
    std::string Next() {
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

private:
    std::string path_;
    int fd_;
};

class SyslogFormat : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        if (old)
            oldTz_ = old;
        hadTz_ = old != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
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
    FakeLogDaemon daemon(path);
    SyslogWriter writer("Oskelt", kSyslogFacilityMail, path);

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
    SyslogWriter tooLong("Oskelt", kSyslogFacilityMail, std::string(200, 'x'));
    EXPECT_FALSE(tooLong.Write(SyslogSeverity::Error, "lost"));
}

}  // namespace
}  // namespace korvane
