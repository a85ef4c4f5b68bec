#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "DetachedStart.h"
#include "StartReport.h"
#include "StopChannelFolder.h"
#include "StopChannelSender.h"
#include "TempDir.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class DetachedStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("START_REPORT", report().c_str(), 1);
        ::unsetenv("START_REPORT_LISTEN");
    }
    std::string report() const { return (temp_ / "report").string(); }
    test::TempDir temp_;
};

TEST_F(DetachedStartTest, TheProgramGetsItsArgumentsUntouchedAndAddedVariables) {
    StartDetached({test::FakeKorvaneProgram(),
                   {"-install", "a b", "\"q\"", "$HOME", "*"},
                   {{"KORVANE_SERVICE_LAUNCH", "1"}}});
    const auto lines = test::WaitForReportLines(report(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(test::ReportValue(lines[0], "marker"), "1");
    EXPECT_NE(lines[0].find("args=5:-install|a b|\"q\"|$HOME|* "), std::string::npos) << lines[0];
}

// Whatever the starting program holds open, blocks or ignores stays behind: the service program waits
// for its signals blocked, and the main program has sockets open.
TEST_F(DetachedStartTest, TheProgramStartsCleanAndOnItsOwn) {
    const int leaked = ::open("/dev/null", O_RDONLY);  // without close-on-exec
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGUSR2, &ignore, &previous);

    StartDetached({test::FakeKorvaneProgram(), {}, {}});

    ::sigaction(SIGUSR2, &previous, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(leaked);
    const auto lines = test::WaitForReportLines(report(), 1);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    EXPECT_EQ(test::ReportValue(line, "stdin-empty"), "1");
    EXPECT_EQ(test::ReportValue(line, "extra-fds"), "0");
    EXPECT_EQ(test::ReportValue(line, "blocked"), "0");
    EXPECT_EQ(test::ReportValue(line, "ignored"), "0");
    EXPECT_EQ(test::ReportValue(line, "marker"), "-");
    EXPECT_NE(test::ReportValue(line, "ppid"), std::to_string(::getpid()));
    EXPECT_NE(test::ReportValue(line, "sid"), std::to_string(::getsid(0)));
}

TEST_F(DetachedStartTest, ReturnsWithoutWaitingForTheProgram) {
    test::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ::setenv("START_REPORT_LISTEN", "1", 1);
    const auto started = std::chrono::steady_clock::now();
    StartDetached({test::FakeKorvaneProgram(), {}, {}});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    // It is still there, listening, and ends on its command.
    ASSERT_EQ(test::WaitForReportLines(report(), 2).size(), 2u);
    std::string problem;
    const auto folder = StopChannelFolder(false, problem);
    ASSERT_TRUE(folder) << problem;
    EXPECT_EQ(SendToEveryMainWindow(*folder, CommandRecord("stop")), 1u);
    const auto lines = test::WaitForReportLines(report(), 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "record dwData=0 cbData=5 text=stop");
}

}  // namespace
}  // namespace korvane
