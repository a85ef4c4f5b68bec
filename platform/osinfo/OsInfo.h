#pragma once

#include <ctime>
#include <string>

namespace korvane {

// The running system's version as the start header shows it: "major.minor.patch (system release)".
std::string OsVersionText();

// The date and time in the user's own short date and long time formats (the locale's, unlike the
// log's fixed header format).
std::string LocaleDateText(std::time_t when);
std::string LocaleTimeText(std::time_t when);

}  // namespace korvane
