#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "CopyDataRecord.h"
#include "DetachedStart.h"
#include "Dialogs.h"
#include "ServiceBackend.h"
#include "ServiceControl.h"
#include "ServicePageWindow.h"
#include "WindowLanguage.h"

namespace korvane {

struct ServicePageParts {
    ServiceBackend* backend = nullptr;
    Dialogs* dialogs = nullptr;
    WindowLanguage* language = nullptr;  // the state texts
    std::string programFolder;           // Korvane's folder, without a slash at its end
    std::string_view serviceProgram;     // the bytes of the service program that Korvane carries
    // Starts the service program; nothing is waited for or reported.
    std::function<void(const DetachedRequest&)> startProgram;
    // The application's terminate request: the program ends once the running handler has returned,
    // without the closing question, without saving and without stopping the service.
    std::function<void()> terminate;
};

inline constexpr int kSettingsPageIndex = 2;

// Service control on the settings page: the state display, Install, Run, Stop and Uninstall, the
// "stop" command from the service program, and the service stop when Korvane ends from its window.
// Every operation asks the service manager afresh through a wrapper made for it alone; no failure is
// shown to the user, a failed step only skips the steps that need it.
class ServicePage final : public ServiceControl {
public:
    explicit ServicePage(ServicePageParts parts) : parts_(std::move(parts)) {}

    // The window is bound once it exists; until then the handlers that need it do nothing.
    void setWindow(ServicePageWindow* window) { window_ = window; }

    // The state display, on the settings page only; a service manager that cannot be reached leaves
    // the display as it was.
    void PageControl1Change() override;
    void ToolButton1Click();  // Install
    void ToolButton3Click();  // Run
    void ToolButton5Click();  // Stop
    void ToolButton4Click();  // Uninstall
    // A command record from the service program.
    void WMCopyData(const CopyDataRecord& record);

    // ServiceControl
    void stopQuietly() override;

    std::string serviceProgramPath() const;

private:
    ServicePageParts parts_;
    ServicePageWindow* window_ = nullptr;
};

}  // namespace korvane
