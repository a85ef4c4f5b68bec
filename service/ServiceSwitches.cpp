/*
 * Recognises three switch words in any case and ranks them into one kind of run.
 */
#include "ServiceSwitches.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace korvane::svc {

namespace {

bool IsSwitch(const std::string& argument, std::string_view word) {
    // The length test first makes argument[0] safe and the match whole: "/install" and "-Install"
    // match, "/installx" and "install" do not.
    if (argument.size() != word.size() + 1 || (argument[0] != '/' && argument[0] != '-'))
        return false;
    return std::equal(word.begin(), word.end(), argument.begin() + 1, [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

}  // namespace

ServiceSwitches ParseSwitches(const std::vector<std::string>& arguments) {
    ServiceSwitches switches;
    for (const auto& argument : arguments) {
        // Each argument is tested against every word and only ever sets flags, so repeats are
        // harmless and "/install /uninstall" installs.
        switches.install |= IsSwitch(argument, "INSTALL");
        switches.uninstall |= IsSwitch(argument, "UNINSTALL");
        switches.silent |= IsSwitch(argument, "SILENT");
    }
    return switches;
}

ServiceRun RunFor(const ServiceSwitches& switches) {
    if (switches.install)
        return ServiceRun::Install;
    if (switches.uninstall)
        return ServiceRun::Uninstall;
    return ServiceRun::AsService;
}

}  // namespace korvane::svc
