/*
 * Runs a small fixture program through PullRunner and checks how it is started and what comes
 * back. The runner is built from the tool's bytes, a work folder, a dialog fake and a parent
 * folder for run folders. runOskelt runs the tool from a run folder under that parent and returns
 * its output lines joined by LF CR, with its exit status. The parent must be empty afterwards.
 * Further tests cover start failures, an unusable parent, TMPDIR handling, cleanup of run folders
 * left by ended processes, and removal of the run folder when the runner's own process is killed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "FakeDialogs.h"
#include "PullRunner.h"
#include "RunOutput.h"
#include "TempDir.h"

namespace korvane {
namespace {

// The fixture tool's executable as bytes: the runner is handed the program itself, not its path.
std::string FixtureBytes() {
    return test::TempDir::read(FIXTURE_TOOL);
}

class PullRunnerTest : public testing::Test {
protected:
    std::string run(const PullToolInvocation& invocation, std::string_view executable) {
        return runWhole(invocation, executable).output;
    }
    // A new runner for each call, so every run starts from the same folders and dialog fake.
    PullToolRun runWhole(const PullToolInvocation& invocation, std::string_view executable) {
        PullRunner runner(executable, workFolder.path().string(), dialogs, tempParent.path().string());
        return runner.runOskelt(invocation);
    }
    // Splits at each LF CR pair and drops text after the last pair, so "a\n\rb" gives just {"a"}.
    std::vector<std::string> lines(const std::string& runOutput) {
        std::vector<std::string> result;
        std::size_t start = 0;
        for (std::size_t at = runOutput.find("\n\r"); at != std::string::npos;
             at = runOutput.find("\n\r", start)) {
            result.push_back(runOutput.substr(start, at - start));
            start = at + 2;
        }
        return result;
    }
    bool tempParentEmpty() const { return std::filesystem::is_empty(tempParent.path()); }

    const std::string fixture = FixtureBytes();
    test::TempDir tempParent;
    test::TempDir workFolder;
    FakeDialogs dialogs;
};

TEST_F(PullRunnerTest, ArgumentsArriveWholeAndThePasswordNeverStandsOnTheCommandLine) {
    // A blank, a quote, an ampersand and a leading slash: the password must reach the tool's
    // OSKELT_PASSWORD variable unchanged.
    const std::string password = "/pa ss\"&x";
    const auto out = lines(run({{"pop.example", "an na", "/s:smtp.example", "/t:30"}, password}, fixture));
    ASSERT_GE(out.size(), 9u);
    EXPECT_EQ(out[0], "arg[1]=pop.example");
    EXPECT_EQ(out[1], "arg[2]=an na");
    EXPECT_EQ(out[2], "arg[3]=/s:smtp.example");
    EXPECT_EQ(out[3], "arg[4]=/t:30");
    EXPECT_EQ(out[4], "password=" + password);
    // The tool waits until its nice value is 19, so this line shows the runner lowered the tool's
    // priority.
    EXPECT_EQ(out[5], "nice=19");
    EXPECT_EQ(out[6], "cwd=" + workFolder.path().string());
    // No descriptor above standard error reaches the tool.
    EXPECT_EQ(out[7], "extra-fds=0");
    // The tool's own command line must not hold any part of the password.
    EXPECT_EQ(out[8].find("pa ss"), std::string::npos) << out[8];
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(tempParentEmpty());
}

TEST_F(PullRunnerTest, LineEndsLeadingBlanksStandardErrorAndExitStatus) {
    const PullToolRun result = runWhole({{"lines"}, std::nullopt}, fixture);
    // Leading blank and whitespace-only lines go, and CR LF, LF and CR each end a line. A leading
    // tab stays and standard error is left out. "last" appears although it had no line end, so the
    // runner ends every line with LF CR.
    EXPECT_EQ(lines(result.output),
              (std::vector<std::string>{"\tfirst", "second", "third", "fourth", "", "last"}));
    EXPECT_EQ(7, result.exitStatus);
    EXPECT_TRUE(tempParentEmpty());
}

// The one-shot pull ends with this status: it must never be 0 for a run that did not succeed.
TEST_F(PullRunnerTest, ExitStatusIsTheToolsOwnOrTellsHowItDidNotEndByItself) {
    EXPECT_EQ(0, runWhole({{"anything"}, std::nullopt}, fixture).exitStatus);
    // Ended by a signal, the status is 128 plus the signal number, so 143 for SIGTERM.
    EXPECT_EQ(128 + SIGTERM, runWhole({{"killed"}, std::nullopt}, fixture).exitStatus);
    // Bytes that are no program and a parent folder that does not exist both give 1, never 0.
    EXPECT_EQ(1, runWhole({{}, std::nullopt}, "this is not a program\n").exitStatus);
    PullRunner noFolder(fixture, workFolder.path().string(), dialogs, "/nonexistent/korvane");
    EXPECT_EQ(1, noFolder.runOskelt({{"x"}, "pw"}).exitStatus);
}

TEST_F(PullRunnerTest, AFailedStartShowsTheBoxAndLeavesNothingBehind) {
    // Unstartable bytes give an empty output and exactly one box.
    EXPECT_EQ(run({{}, std::nullopt}, "this is not a program\n"), "");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "RunCaptured Error");
    EXPECT_FALSE(dialogs.shown[0].text.empty());
    EXPECT_TRUE(tempParentEmpty());

    // The next run works normally.
    const auto out = lines(run({{"again"}, std::nullopt}, fixture));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "arg[1]=again");
}

TEST_F(PullRunnerTest, WithoutThePullToolTheRunFails) {
    // Empty tool bytes throw instead of showing a box, and still leave no run folder.
    EXPECT_THROW(run({{}, std::nullopt}, ""), std::runtime_error);
    EXPECT_TRUE(tempParentEmpty());
}

TEST_F(PullRunnerTest, AFolderThatTakesNoRunFolderGivesAnEmptyOutputAndNothingElse) {
    const auto notAFolder = workFolder.write("plain-file", "x");
    // A missing parent and a plain file as parent both give an empty output without any box.
    for (const std::string& parent : {std::string("/nonexistent/korvane"), notAFolder.string()}) {
        PullRunner runner(fixture, workFolder.path().string(), dialogs, parent);
        EXPECT_EQ("", runner.runOskelt({{"x"}, "pw"}).output) << parent;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// TMPDIR counts only when it is absolute; unset, empty or relative values give /tmp. The caller's
// TMPDIR is put back at the end.
TEST(RunFolderParent, OnlyAnAbsoluteTmpdirCounts) {
    const char* saved = std::getenv("TMPDIR");
    const std::string kept = saved != nullptr ? saved : "";
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, "/tmp"},        {"", "/tmp"},
        {"relative/tmp", "/tmp"},  // never against whatever folder Korvane was started in
        {"./tmp", "/tmp"},        {"/var/tmp/mine", "/var/tmp/mine"},
    };
    for (const auto& [tmpdir, parent] : cases) {
        if (tmpdir != nullptr) {
            setenv("TMPDIR", tmpdir, 1);
        } else {
            unsetenv("TMPDIR");
        }
        EXPECT_EQ(parent, PullRunner::RunFolderParent()) << (tmpdir != nullptr ? tmpdir : "(unset)");
    }
    if (saved != nullptr) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

// A process id that belonged to a process that has ended.
pid_t GonePid() {
    // The child exits at once and is reaped, so its id names no running process.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(PullRunnerTest, RunFoldersOfKilledRunsAreRemovedAtTheNextStart) {
    namespace fs = std::filesystem;
    const std::string gone = std::to_string(GonePid());
    const fs::path parent = tempParent.path();
    const auto victim = workFolder.write("victim", "untouched");
    fs::create_directory(workFolder / "victim-folder");
    workFolder.write("victim-folder/kept", "untouched");

    // What a killed run left: the tool, its capture and, planted in between, a link to someone's file.
    const fs::path abandoned = parent / ("korvane-run-" + gone + "-a1B2c3");
    fs::create_directory(abandoned);
    std::ofstream(abandoned / "Oskelt") << "#!/bin/sh\n";
    // The link must be removed, not followed: victim has to keep its content.
    fs::create_symlink(victim, abandoned / "Korvane_Test.tmp");
    // Not to be touched: a run under way (this process), a link named like a run folder, a folder of
    // another user, and everything else.
    const fs::path live = parent / ("korvane-run-" + std::to_string(getpid()) + "-live00");
    fs::create_directory(live);
    const fs::path link = parent / ("korvane-run-" + gone + "-link00");
    fs::create_directory_symlink(workFolder / "victim-folder", link);
    const fs::path foreign = parent / ("korvane-run-" + gone + "-other0");
    fs::create_directory(foreign);
    // Handing the folder to another user needs root; without it the foreign case is not checked.
    const bool handedOver = geteuid() != 65534 && chown(foreign.c_str(), 65534, -1) == 0;  // root only
    const fs::path unrelated = parent / "korvane-run-notanumber-x";
    fs::create_directory(unrelated);

    // Constructing the runner alone does the cleanup; no run takes place here.
    PullRunner runner(fixture, workFolder.path().string(), dialogs, parent.string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(abandoned)));
    EXPECT_EQ(test::TempDir::read(victim), "untouched");
    EXPECT_TRUE(fs::exists(workFolder / "victim-folder" / "kept"));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(unrelated));
    if (handedOver) {
        EXPECT_TRUE(fs::exists(foreign));
    }
}

TEST_F(PullRunnerTest, ASignalThatEndsKorvaneInARunTakesTheRunFolderWithIt) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const auto running = workFolder / ("running-" + std::to_string(signal));
        ASSERT_EQ(0, mkfifo(running.c_str(), 0600));
        // Opening the read end non-blocking returns at once, and then the tool's open for writing
        // can succeed later.
        const int readEnd = open(running.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(readEnd, 0);
        const pid_t korvane = fork();
        if (korvane == 0) {
            PullRunner runner(fixture, workFolder.path().string(), dialogs, tempParent.path().string());
            runner.runOskelt({{"hold", running.string()}, std::nullopt});
            _exit(0);
        }
        // The tool says it runs: its folder and its capture exist now.
        pollfd said{readEnd, POLLIN, 0};
        // Waits up to 300000 ms for the tool to write its process id.
        ASSERT_EQ(1, poll(&said, 1, 300000));
        char pidText[32] = {};
        ASSERT_GT(read(readEnd, pidText, sizeof pidText - 1), 0);
        close(readEnd);
        EXPECT_FALSE(tempParentEmpty());

        // The runner's process must end by this same signal, with the run folder already gone.
        kill(korvane, signal);
        int status = 0;
        ASSERT_EQ(korvane, waitpid(korvane, &status, 0));
        // The held tool keeps waiting in pause until signalled, so it is ended here by the id it
        // wrote.
        kill(std::atoi(pidText), SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(tempParentEmpty()) << "signal " << signal;
    }
}

}  // namespace
}  // namespace korvane
