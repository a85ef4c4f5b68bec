#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DisplayServer.h"
#include "HeadlessStart.h"
#include "TempDir.h"

namespace korvane {
namespace {

// This is the only text written to the error stream, newline included, and only when the offscreen
// platform is added; otherwise the stream stays empty.
const std::string kNotice =
    "Korvane: no display can be reached; running headless on the offscreen platform (log entries go to "
    "standard output)\n";

struct StartCase {
    const char* name;
    std::vector<std::string> argv;
    // This is the platform the environment names. Null means it is unset, and the empty string
    // also counts as no choice, as the OneShotPull case shows.
    const char* chosenPlatform;
    std::vector<std::string> toolkit;  // what the toolkit is given
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolkitArgumentsTest : public ::testing::TestWithParam<StartCase> {};

// No display answers here: the test names a Wayland socket that does not exist and no X display.
TEST_P(ToolkitArgumentsTest, AddsTheOffscreenPlatformOnlyWhenNothingElseChoosesOne) {
    test::TempDir runtime;
    // argv points into these strings, so they must outlive the call, and the loop at the end
    // compares the result's pointers with these same pointers.
    std::vector<std::string> texts = GetParam().argv;
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    std::ostringstream err;
    const std::vector<char*> toolkit =
        ToolkitArguments(static_cast<int>(argv.size()), argv.data(),
                         {"", "wayland-0", runtime.path().string()}, GetParam().chosenPlatform, err);
    // The result is shaped like argv for a C main, ending in a null pointer, which is stripped
    // before the texts are compared.
    ASSERT_FALSE(toolkit.empty());
    EXPECT_EQ(toolkit.back(), nullptr);
    const std::vector<std::string> given(toolkit.begin(), toolkit.end() - 1);
    EXPECT_EQ(given, GetParam().toolkit);
    // The offscreen pair is the only thing ever added, so a longer list means it was added: for
    // PlainStart, 3 entries against 1.
    const bool added = given.size() > texts.size();
    EXPECT_EQ(err.str(), added ? kNotice : "");
    // The program's own arguments stay where they were, for the one-shot pull to read.
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_EQ(toolkit[i + (added ? 2 : 0)], argv[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ToolkitArgumentsTest,
    ::testing::Values(StartCase{"PlainStart", {"Korvane"}, nullptr, {"Korvane", "-platform", "offscreen"}},
                      StartCase{"OneShotPull",
                                {"Korvane", "127.0.0.1", "anna", "pw", "/t:3"},
                                "",
                                {"Korvane", "-platform", "offscreen", "127.0.0.1", "anna", "pw", "/t:3"}},
                      StartCase{"PlatformInEnvironment", {"Korvane"}, "xcb", {"Korvane"}},
                      StartCase{"PlatformOnCommandLine",
                                {"Korvane", "-platform", "vnc"},
                                nullptr,
                                {"Korvane", "-platform", "vnc"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With a display to draw on, the toolkit chooses as it always does, and nothing is said.
TEST(ToolkitArguments, LeavesTheChoiceToTheToolkitWhileADisplayAnswers) {
    test::TempDir runtime;
    // A listening Unix socket at the named Wayland path makes a display reachable.
    test::DisplayServer wayland(runtime.path().string() + "/wayland-0", false);
    std::string program = "Korvane";
    char* argv[] = {program.data()};
    std::ostringstream err;
    const std::vector<char*> toolkit =
        ToolkitArguments(1, argv, {"", "wayland-0", runtime.path().string()}, nullptr, err);
    // The very pointer that was passed in comes back, followed by the terminator, so the program
    // name is passed through, not copied.
    EXPECT_EQ(toolkit, (std::vector<char*>{argv[0], nullptr}));
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace korvane
