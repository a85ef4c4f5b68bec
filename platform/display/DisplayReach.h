#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace korvane {

// The environment that names the user's display servers.
struct DisplaySettings {
    std::string x11;            // DISPLAY
    std::string wayland;        // WAYLAND_DISPLAY
    std::string runtimeFolder;  // XDG_RUNTIME_DIR, where a Wayland socket's plain name lives
};

DisplaySettings DisplaySettingsFromEnvironment();

// Where the X server of a display name ("[protocol/][host]:number[.screen]") listens: on this machine
// its socket (in the abstract namespace first, then the file), elsewhere a TCP port of a host.
struct X11Address {
    std::string abstractSocket;  // without the leading zero byte; empty when none
    std::string socketFile;
    std::string host;
    int port = 0;
};
std::optional<X11Address> X11AddressOf(const std::string& display);

// The socket file of a Wayland display name: the name itself when it is absolute, else the name in the
// runtime folder. Empty when there is none.
std::string WaylandSocketOf(const std::string& wayland, const std::string& runtimeFolder);

// Whether a display server answers a connection on any of the named displays within about `limit`. A
// name that is set but stale (a display that ended, an ssh session long gone) counts as no display.
bool DisplayReachable(const DisplaySettings& settings, std::chrono::milliseconds limit);

}  // namespace korvane
