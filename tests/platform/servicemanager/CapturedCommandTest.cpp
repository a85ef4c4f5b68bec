#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "CapturedCommand.h"
#include "Patience.h"
#include "TempDir.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

using test::kPatience;

TEST(CapturedCommand, KeepsOutputAndErrorsApartWithTheExitStatus) {
    const CommandResult result =
        RunCaptured({"sh", "-c", "printf 'out\\n'; printf err >&2; exit 3"}, kPatience);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, "out\n");
    EXPECT_EQ(result.errors, "err");
}

TEST(CapturedCommand, CollectsMoreThanAPipeHolds) {
    const CommandResult result = RunCaptured({"head", "-c", "300000", "/dev/zero"}, kPatience);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.size(), 300000u);
}

TEST(CapturedCommand, AProgramNotFoundDidNotRun) {
    const CommandResult result = RunCaptured({"korvane-no-such-program"}, kPatience);
    EXPECT_FALSE(result.ran);
}

// The program waits on a named pipe that nobody opens for writing, so it cannot end by itself: a run that
// comes back while the test still holds the pipe shut ended it by its limit.
TEST(CapturedCommand, AProgramThatOutlivesItsLimitIsKilled) {
    test::TempDir temp;
    const std::string held = (temp / "held").string();
    ASSERT_EQ(::mkfifo(held.c_str(), 0600), 0);
    // Once with its output open, once after closing it.
    for (const std::string script : {"read line < \"$0\"", "exec >&- 2>&-; read line < \"$0\""}) {
        auto run = std::async(std::launch::async, [&] {
            return RunCaptured({"sh", "-c", script, held}, 300ms);
        });
        const bool cameBack = run.wait_for(kPatience) == std::future_status::ready;
        if (!cameBack) {
            // Lets the program end by itself, so that the run comes back at all.
            const int writer = ::open(held.c_str(), O_WRONLY | O_NONBLOCK);
            (void)::write(writer, "\n", 1);
            ::close(writer);
        }
        const CommandResult result = run.get();
        EXPECT_TRUE(cameBack) << script << ": the run waited for the program past its limit";
        EXPECT_TRUE(result.ran);
        EXPECT_EQ(result.exitCode, -1) << script;
    }
}

// The service program waits for its signals blocked; what it runs must still die of them.
TEST(CapturedCommand, TheProgramStartsWithDefaultSignalHandling) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    const CommandResult result = RunCaptured({"sh", "-c", "kill -TERM $$; echo survived"}, kPatience);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exitCode, -1);
}

}  // namespace
}  // namespace korvane
