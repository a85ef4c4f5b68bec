#pragma once

#include <map>
#include <string>

namespace korvane::svc {

// What the main program finds in its environment when the service starts it: the mark that it was
// started by the service, and, where the service manager knows of no display, Qt's offscreen platform,
// so that it runs hidden instead of failing for want of a screen. Arguments are the values of DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM (null when unset).
std::map<std::string, std::string> KorvaneLaunchEnvironment(const char* display, const char* waylandDisplay,
                                                            const char* qtPlatform);

// Starts the main program from `folder` (the service program's own), with no arguments: any argument
// would make it run one pull and end.
void LaunchKorvane(const std::string& folder);

}  // namespace korvane::svc
