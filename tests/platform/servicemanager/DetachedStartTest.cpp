#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "DetachedStart.h"
#include "StartReport.h"
#include "StopChannelFolder.h"
#include "StopChannelSender.h"
#include "TempDir.h"

namespace korvane {
namespace {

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

// The program listens until the "stop" that only this test sends, and only once the start has returned:
// had the start waited for the program, the program would have given up waiting by then (its "timeout").
TEST_F(DetachedStartTest, ReturnsWithoutWaitingForTheProgram) {
    test::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ::setenv("START_REPORT_LISTEN", "1", 1);
    StartDetached({test::FakeKorvaneProgram(), {}, {}});
    const auto listening = test::WaitForReportLines(report(), 2);
    ASSERT_GE(listening.size(), 2u) << "the program never said it listens";
    EXPECT_EQ(listening[1], "listening");
    std::string problem;
    const auto folder = StopChannelFolder(false, problem);
    ASSERT_TRUE(folder) << problem;
    EXPECT_EQ(SendToEveryMainWindow(*folder, CommandRecord("stop")), 1u)
        << "the program no longer listened once the start had returned";
    const auto lines = test::WaitForReportLines(report(), 3);
    ASSERT_EQ(lines.size(), 3u) << "the program never told of its stop";
    EXPECT_EQ(lines[2], "record dwData=0 cbData=5 text=stop");
}

}  // namespace
}  // namespace korvane
