#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BackgroundWork.h"
#include "CapturedCommand.h"
#include "CopyDataRecord.h"
#include "Dialogs.h"
#include "ServiceBackend.h"
#include "ServiceControl.h"
#include "ServicePageWindow.h"
#include "WindowLanguage.h"

namespace korvane {

struct ServicePageParts {
    // Shared with the work in the background, which may outlive the page.
    std::shared_ptr<ServiceBackend> backend;
    BackgroundWork* background = nullptr;
    Dialogs* dialogs = nullptr;
    WindowLanguage* language = nullptr;  // the state texts
    std::string programFolder;           // Korvane's folder, without a slash at its end
    std::string_view serviceProgram;     // the bytes of the service program that Korvane carries
    // Runs a program (the argument vector) to its end and tells what it said; it runs in the background
    // and may use nothing of the page.
    std::function<CommandResult(const std::vector<std::string>&)> runProgram;
    // The application's terminate request: the program ends once the running handler has returned,
    // without the closing question, without saving and without stopping the service.
    std::function<void()> terminate;
};

inline constexpr int kSettingsPageIndex = 2;

// Service control on the settings page: the state display, Install, Run, Stop and Uninstall, the
// "stop" command from the service program, and the service stop when Korvane ends from its window.
// The window never waits for the service manager: every question to it but the last stop runs in the
// background, through a wrapper made for it alone, and the window acts on the answer when it comes. A
// failed step only skips the steps that need it; the service program's installing and removing alone
// report to the user, in a box with its own words. While the service program runs, the page says so and
// its buttons wait; after it the page shows the state that the run left, whether or not it succeeded and
// whatever the user answers afterwards, and only a removal that succeeded ends the program.
class ServicePage final : public ServiceControl {
public:
    explicit ServicePage(ServicePageParts parts) : parts_(std::move(parts)) {}
    // Drops whatever the background work hands back later.
    ~ServicePage() override;
    ServicePage(const ServicePage&) = delete;
    ServicePage& operator=(const ServicePage&) = delete;

    // The window is bound once it exists; until then the handlers that need it do nothing.
    void setWindow(ServicePageWindow* window) { window_ = window; }

    // The state display, on the settings page only, in one question to the service manager; shown when
    // the answer comes ("???" until the first one). A service manager that does not answer leaves the
    // display as it was.
    void PageControl1Change() override;
    void ToolButton1Click();  // Install
    void ToolButton3Click();  // Run
    void ToolButton5Click();  // Stop
    void ToolButton4Click();  // Uninstall
    // A command record from the service program.
    void WMCopyData(const CopyDataRecord& record);

    // ServiceControl: the stop when Korvane ends from its window. The program is ending, so this one
    // waits for the service manager.
    void stopQuietly() override;

    std::string serviceProgramPath() const;

private:
    // What one run of the service program came to.
    struct ServiceProgramRun {
        bool serviceStopped = false;  // the service could be opened and was asked to stop first
        bool succeeded = false;       // the service program did what it was asked
        bool stopArrived = false;     // the service's "stop" came while it ran
    };

    // Runs `job` in the background; what it hands back runs on the window's thread while the page lives.
    void inBackground(std::function<BackgroundWork::Done()> job);
    // `askedIn` is the epoch in which the question was asked.
    void showStatus(const std::optional<ServiceStatus>& status, unsigned askedIn);
    void show(const std::string& text, const ServiceStateLook& look);
    // In the background: the service asked to stop first if `stopFirst` and it can be opened, then the
    // service program `program` with `argument` to its end, while the page says `busyText` and its buttons
    // wait. Then the page waits for the state afresh, the outcome is shown and `after` runs.
    void runServiceProgram(const std::string& program, const std::string& argument,
                           const std::string& busyText, bool stopFirst,
                           std::function<void(const ServiceProgramRun&)> after);
    // The service's "stop", the service found to be there, that came during the run numbered `run` or
    // outside every run.
    void endOnStop(std::optional<unsigned> run);
    // The end of the program; while the service program runs, only once its outcome has been shown.
    void endProgram();

    ServicePageParts parts_;
    ServicePageWindow* window_ = nullptr;
    bool stateAsked_ = false;  // a state question is under way
    bool askAgain_ = false;    // and the display wants a fresher answer than it will bring
    // Changes whenever the service program ends its run: an answer asked in an earlier epoch may tell a
    // state that the run changed.
    unsigned stateEpoch_ = 0;
    bool stateDue_ = false;     // a run ended and the state it left is not shown yet
    bool programRuns_ = false;  // the service program installs or removes the service
    unsigned run_ = 0;          // the number of its latest run
    bool stopHeld_ = false;     // the program was asked to end meanwhile
    // The latest run was a removal that failed: the "stop" that its own stop of the service caused leaves the
    // window open.
    bool stopsIgnored_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korvane
