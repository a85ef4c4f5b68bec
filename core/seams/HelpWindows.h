#pragma once

namespace korvane {

// The help window that the main window may hold open.
class HelpWindows {
public:
    virtual ~HelpWindows() = default;
    virtual bool helpWindowOpen() = 0;
    virtual void freeHelpWindow() = 0;
    virtual void closeAll() = 0;
};

// Until there is a help window: none is ever open.
class NoHelpWindow final : public HelpWindows {
public:
    bool helpWindowOpen() override { return false; }
    void freeHelpWindow() override {}
    void closeAll() override {}
};

}  // namespace korvane
