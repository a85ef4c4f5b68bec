#pragma once

#include <functional>
#include <string>

namespace korvane {

// The nine pictures of the tray icon: the pull state (a job runs, the timer is on, the timer is off)
// and the gateway state (a gateway is sending, waiting, or none is active).
enum class TrayPicture {
    I_OnTimer_Active,
    I_OnTimer_Waiting,
    I_OnTimer_Inactive,
    I_IsTimer_Active,
    I_IsTimer_Waiting,
    I_IsTimer_Inactive,
    I_NoTimer_Active,
    I_NoTimer_Waiting,
    I_NoTimer_Inactive,
};

// The icon in the desktop's notification area.
class TrayHost {
public:
    struct Events {
        std::function<void()> doubleClicked;
        // The notification area (re)appeared, for example after the desktop's panel restarted.
        std::function<void()> hostAppeared;
    };

    virtual ~TrayHost() = default;
    // Whether the desktop has a notification area; without one the window minimises instead of hiding.
    virtual bool available() = 0;
    virtual void add(TrayPicture picture, const std::string& tip) = 0;
    virtual void modify(TrayPicture picture) = 0;
    virtual void remove() = 0;
    virtual void setEvents(Events events) = 0;
};

}  // namespace korvane
