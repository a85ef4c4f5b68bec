/*
 * Checks which run ParseSwitches and RunFor pick for a list of command-line words, and whether the
 * silent flag is set. The cases show that a switch matches in any letter case, needs exactly one
 * "-" or "/" before it and nothing after it, counts anywhere among other words, and that install
 * wins when uninstall is also given.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ServiceSwitches.h"

namespace korvane::svc {
namespace {

struct SwitchCase {
    const char* name;
    std::vector<std::string> arguments;
    ServiceRun run;
    bool silent;
};

// gtest prints a failing case by its name alone instead of dumping the bytes of the whole struct.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceSwitchesTest : public ::testing::TestWithParam<SwitchCase> {};

// Silent is checked apart from the run: in SilentAlone it is set while the run stays AsService.
TEST_P(ServiceSwitchesTest, PicksTheRunFromTheSwitches) {
    const ServiceSwitches switches = ParseSwitches(GetParam().arguments);
    EXPECT_EQ(RunFor(switches), GetParam().run);
    EXPECT_EQ(switches.silent, GetParam().silent);
}

// The fourth argument names each instance after its case, so a failure reads as, for example,
// InstallWinsOverUninstall.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceSwitchesTest,
    ::testing::Values(SwitchCase{"None", {}, ServiceRun::AsService, false},
                      SwitchCase{"DashInstall", {"-install"}, ServiceRun::Install, false},
                      SwitchCase{"SlashCapitals", {"/INSTALL"}, ServiceRun::Install, false},
                      SwitchCase{"MixedCaseSilent", {"-Install", "/silent"}, ServiceRun::Install, true},
                      SwitchCase{"SilentFirst", {"/SiLeNt", "-uninstall"}, ServiceRun::Uninstall, true},
                      SwitchCase{"Uninstall", {"-uninstall"}, ServiceRun::Uninstall, false},
                      SwitchCase{
                          "InstallWinsOverUninstall", {"-uninstall", "-install"}, ServiceRun::Install, false},
                      SwitchCase{"AmongOtherWords", {"foo", "/install", "bar"}, ServiceRun::Install, false},
                      SwitchCase{"WithoutPrefix", {"install"}, ServiceRun::AsService, false},
                      SwitchCase{"DoubleDash", {"--install"}, ServiceRun::AsService, false},
                      SwitchCase{"OtherPrefix", {"+install", "\\install"}, ServiceRun::AsService, false},
                      SwitchCase{"Longer", {"-installed", "-install2"}, ServiceRun::AsService, false},
                      SwitchCase{"SilentAlone", {"-silent"}, ServiceRun::AsService, true},
                      SwitchCase{"PrefixOnly", {"-", "/"}, ServiceRun::AsService, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::svc
