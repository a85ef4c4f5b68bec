#pragma once

namespace korvane {

// The icon in the desktop's notification area.
class TrayHost {
public:
    virtual ~TrayHost() = default;
    // Whether the desktop has a notification area; without one the window minimises instead of hiding.
    virtual bool available() = 0;
    virtual void add() = 0;
    virtual void remove() = 0;
};

// Until the tray icon exists: no notification area.
class NoTrayHost final : public TrayHost {
public:
    bool available() override { return false; }
    void add() override {}
    void remove() override {}
};

}  // namespace korvane
