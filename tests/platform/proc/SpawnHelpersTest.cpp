#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "SpawnHelpers.h"
#include "TempDir.h"

extern char** environ;

namespace korvane {
namespace {

// A program file is busy while any process holds it open for writing, as a child of another thread does
// for a moment with the descriptor that wrote it. Starting it is tried again once that moment is over.
TEST(SpawnRetryingWhileBusy, StartsAProgramOnceItsFileIsNoLongerHeldForWriting) {
    test::TempDir folder;
    const std::string program = (folder / "tool").string();
    const int writer = ::open(program.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0755);
    ASSERT_GE(writer, 0);
    const std::string script = "#!/bin/sh\nexit 7\n";
    ASSERT_EQ(::write(writer, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    // The other thread's child: it holds its copy of the descriptor until it is let go.
    const pid_t holder = ::fork();
    if (holder == 0) {
        char go = 0;
        (void)::read(release[0], &go, 1);
        ::_exit(0);
    }
    ::close(writer);
    ::close(release[0]);

    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    int attempts = 0;
    const int result = SpawnRetryingWhileBusy([&] {
        const int spawned = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
        if (++attempts == 1) {
            EXPECT_EQ(spawned, ETXTBSY);
            ::write(release[1], "x", 1);
            ::waitpid(holder, nullptr, 0);
        }
        return spawned;
    });
    ::close(release[1]);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(attempts, 2);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(SpawnRetryingWhileBusy, GivesUpOnAFileThatStaysBusyAndNeverRetriesOtherFailures) {
    int attempts = 0;
    EXPECT_EQ(SpawnRetryingWhileBusy([&] {
                  ++attempts;
                  return ETXTBSY;
              }),
              ETXTBSY);
    EXPECT_GT(attempts, 1);
    attempts = 0;
    EXPECT_EQ(SpawnRetryingWhileBusy([&] {
                  ++attempts;
                  return ENOENT;
              }),
              ENOENT);
    EXPECT_EQ(attempts, 1);
}

}  // namespace
}  // namespace korvane
