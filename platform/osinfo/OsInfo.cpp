/*
 * Turns system facts into header text: the kernel release from uname as a three-number version
 * followed by the system name and raw release, and a time as the user's locale writes its date or
 * time.
 */
#include "OsInfo.h"

#include <sys/utsname.h>

#include <clocale>
#include <cstdio>

namespace korvane {

namespace {

std::string FormatLocal(std::time_t when, const char* format) {
    std::setlocale(LC_TIME, "");
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

}  // namespace

std::string OsVersionText() {
    utsname name{};
    if (uname(&name) != 0)
        return "0.0.0 ()";
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    // Parts the release lacks stay 0, so "6.1-rc2" yields "6.1.0".
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + " (" +
           name.sysname + " " + name.release + ")";
}

std::string LocaleDateText(std::time_t when) {
    return FormatLocal(when, "%x");
}
std::string LocaleTimeText(std::time_t when) {
    return FormatLocal(when, "%X");
}

}  // namespace korvane
