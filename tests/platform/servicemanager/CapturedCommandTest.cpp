#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "CapturedCommand.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(CapturedCommand, KeepsOutputAndErrorsApartWithTheExitStatus) {
    const CommandResult result = RunCaptured({"sh", "-c", "printf 'out\\n'; printf err >&2; exit 3"}, 10s);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, "out\n");
    EXPECT_EQ(result.errors, "err");
}

TEST(CapturedCommand, CollectsMoreThanAPipeHolds) {
    const CommandResult result = RunCaptured({"head", "-c", "300000", "/dev/zero"}, 10s);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.size(), 300000u);
}

TEST(CapturedCommand, AProgramNotFoundDidNotRun) {
    const CommandResult result = RunCaptured({"korvane-no-such-program"}, 10s);
    EXPECT_FALSE(result.ran);
}

TEST(CapturedCommand, AProgramThatOutlivesItsLimitIsKilled) {
    const auto started = std::chrono::steady_clock::now();
    // Once with its output open, once after closing it.
    for (const char* script : {"sleep 30", "exec >&- 2>&-; sleep 30"}) {
        const CommandResult result = RunCaptured({"sh", "-c", script}, 300ms);
        EXPECT_TRUE(result.ran);
        EXPECT_EQ(result.exitCode, -1) << script;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// The service program waits for its signals blocked; what it runs must still die of them.
TEST(CapturedCommand, TheProgramStartsWithDefaultSignalHandling) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    const CommandResult result = RunCaptured({"sh", "-c", "kill -TERM $$; echo survived"}, 10s);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exitCode, -1);
}

}  // namespace
}  // namespace korvane
