#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FakeDialogs.h"
#include "PullRunner.h"
#include "RunOutput.h"
#include "TempDir.h"

namespace korvane {
namespace {

std::string FixtureBytes() {
    return test::TempDir::read(FIXTURE_TOOL);
}

class PullRunnerTest : public testing::Test {
protected:
    std::string run(const PullToolInvocation& invocation, std::string_view executable) {
        PullRunner runner(executable, workFolder.path().string(), dialogs, tempParent.path().string());
        return runner.runOskelt(invocation);
    }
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
    const std::string password = "/pa ss\"&x";
    const auto out = lines(run({{"pop.example", "an na", "/s:smtp.example", "/t:30"}, password}, fixture));
    ASSERT_GE(out.size(), 9u);
    EXPECT_EQ(out[0], "arg[1]=pop.example");
    EXPECT_EQ(out[1], "arg[2]=an na");
    EXPECT_EQ(out[2], "arg[3]=/s:smtp.example");
    EXPECT_EQ(out[3], "arg[4]=/t:30");
    EXPECT_EQ(out[4], "password=" + password);
    EXPECT_EQ(out[5], "nice=19");
    EXPECT_EQ(out[6], "cwd=" + workFolder.path().string());
    EXPECT_EQ(out[7], "extra-fds=0");
    EXPECT_EQ(out[8].find("pa ss"), std::string::npos) << out[8];
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(tempParentEmpty());
}

TEST_F(PullRunnerTest, LineEndsLeadingBlanksStandardErrorAndExitStatus) {
    const auto out = lines(run({{"lines"}, std::nullopt}, fixture));
    EXPECT_EQ(out, (std::vector<std::string>{"\tfirst", "second", "third", "fourth", "", "last"}));
    EXPECT_TRUE(tempParentEmpty());
}

TEST_F(PullRunnerTest, AFailedStartShowsTheBoxAndLeavesNothingBehind) {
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
    EXPECT_THROW(run({{}, std::nullopt}, ""), std::runtime_error);
    EXPECT_TRUE(tempParentEmpty());
}

TEST_F(PullRunnerTest, PlantedFilesAreNeverRunOrWrittenThrough) {
    // Someone prepared the temporary folder with a program and a link under the names a run uses.
    const auto marker = workFolder.path();
    tempParent.write("Oskelt", "#!/bin/sh\ntouch " + marker.string() + "/planted-ran\n");
    chmod((tempParent.path() / "Oskelt").c_str(), 0755);
    const auto victim = workFolder.write("victim", "untouched");
    std::filesystem::create_symlink(victim, tempParent.path() / "Korvane_Test.tmp");

    const auto out = lines(run({{"x"}, std::nullopt}, fixture));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "arg[1]=x");
    EXPECT_FALSE(std::filesystem::exists(marker / "planted-ran"));
    EXPECT_EQ(test::TempDir::read(victim), "untouched");
    // Only what was planted remains.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tempParent.path()))
        ++entries;
    EXPECT_EQ(entries, 2);
}

}  // namespace
}  // namespace korvane
