#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// How the settings page shows the service: the state text in its colour and which of the four
// buttons (Install, Run, Stop, Uninstall) can be pressed.
struct ServiceStateLook {
    int textId = 0;
    std::uint32_t rgb = 0;  // 0xRRGGBB
    bool install = false;
    bool run = false;
    bool stop = false;
    bool uninstall = false;
};

// What the service control needs of the main window.
class ServicePageWindow {
public:
    virtual ~ServicePageWindow() = default;
    virtual int activePageIndex() const = 0;
    virtual void showServiceState(const std::string& text, const ServiceStateLook& look) = 0;
    virtual void saveSettings() = 0;  // may throw an error that names the file
    // The window's own closing, with its question whether to end or to hide; true when the window closed
    // and the program ends, false when it stays, shown or hidden.
    virtual bool closeWindow() = 0;
};

}  // namespace korvane
