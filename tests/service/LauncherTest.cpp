/*
 * Checks the variables that KorvaneLaunchEnvironment adds for each set of DISPLAY, WAYLAND_DISPLAY
 * and QT_QPA_PLATFORM values. Every case adds the launch mark, and QT_QPA_PLATFORM=offscreen is
 * added only when all three are null or empty.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "Launcher.h"

namespace korvane::svc {
namespace {

using Environment = std::map<std::string, std::string>;

struct DisplayCase {
    const char* name;
    const char* display;
    const char* wayland;
    const char* platform;
    // This holds exactly the variables expected back, compared whole, so an extra variable fails
    // the case too.
    Environment added;
};

// The test output then shows the case by its name instead of by the bytes of the struct.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchEnvironmentTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(LaunchEnvironmentTest, MarksTheStartAndGoesOffscreenWithoutADisplay) {
    EXPECT_EQ(KorvaneLaunchEnvironment(GetParam().display, GetParam().wayland, GetParam().platform),
              GetParam().added);
}

const Environment kMarked{{"KORVANE_SERVICE_LAUNCH", "1"}};
const Environment kMarkedOffscreen{{"KORVANE_SERVICE_LAUNCH", "1"}, {"QT_QPA_PLATFORM", "offscreen"}};

// The last argument names each instance after its case, for example NoDisplay.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchEnvironmentTest,
    ::testing::Values(DisplayCase{"X11", ":0", nullptr, nullptr, kMarked},
                      DisplayCase{"Wayland", nullptr, "wayland-0", nullptr, kMarked},
                      DisplayCase{"PlatformChosen", nullptr, nullptr, "minimal", kMarked},
                      DisplayCase{"NoDisplay", nullptr, nullptr, nullptr, kMarkedOffscreen},
                      DisplayCase{"EmptyValues", "", "", "", kMarkedOffscreen}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::svc
