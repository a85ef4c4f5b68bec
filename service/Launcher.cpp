/*
 * Builds the main program's environment and starts it detached from the given folder, reading the
 * display variables at the moment of launch.
 */
#include "Launcher.h"

#include <cstdlib>

#include "DetachedStart.h"
#include "ProgramNames.h"

namespace korvane::svc {

namespace {

bool IsSet(const char* value) {
    // An empty value counts as unset, so DISPLAY="" alone still leads to offscreen.
    return value != nullptr && *value != '\0';
}

}  // namespace

std::map<std::string, std::string> KorvaneLaunchEnvironment(const char* display, const char* waylandDisplay,
                                                            const char* qtPlatform) {
    std::map<std::string, std::string> environment{{names::kServiceLaunchMarker, "1"}};
    // Offscreen only when all three are unset or empty, so a QT_QPA_PLATFORM the user chose is
    // never overridden.
    if (!IsSet(display) && !IsSet(waylandDisplay) && !IsSet(qtPlatform))
        environment["QT_QPA_PLATFORM"] = "offscreen";
    return environment;
}

void LaunchKorvane(const std::string& folder) {
    StartDetached({folder + "/" + names::kKorvane,
                   {},
                   KorvaneLaunchEnvironment(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                            std::getenv("QT_QPA_PLATFORM"))});
}

}  // namespace korvane::svc
