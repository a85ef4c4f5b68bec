#include "ServicePage.h"

#include <exception>
#include <utility>

#include "ProgramNames.h"
#include "ServiceManager.h"
#include "ServiceProgramFile.h"
#include "ServiceRunOutcome.h"

namespace korvane {

namespace {

constexpr ServiceStateLook kNotInstalled{80, 0xFF0000, true, false, false, false};
constexpr ServiceStateLook kRunning{78, 0x008000, false, false, true, true};
constexpr ServiceStateLook kNotRunning{79, 0x808000, false, true, false, true};
// The panel as the window is made: no state known, every button there to try.
constexpr ServiceStateLook kUnknown{0, 0xFF0000, true, true, true, true};
constexpr const char* kUnknownText = "???";
// While the service program runs, and until the state it left is known, nothing can be pressed.
constexpr ServiceStateLook kBusy{0, 0x808000, false, false, false, false};
constexpr ServiceStateLook kAsking{0, 0xFF0000, false, false, false, false};

// Fixed texts outside the text table, like the write-permission message: language packs do not translate
// them.
constexpr const char* kInstalling = "Wird installiert...";
constexpr const char* kRemoving = "Wird entfernt...";

std::string WritePermissionMessage(const std::string& folder) {
    return "Stellen Sie sicher, dass Sie über Schreibrechte auf den Ordner\r" + folder + "/\rverfügen!";
}

}  // namespace

ServicePage::~ServicePage() {
    *alive_ = false;
}

std::string ServicePage::serviceProgramPath() const {
    return parts_.programFolder + "/" + names::kKorvaneSvc;
}

void ServicePage::inBackground(std::function<BackgroundWork::Done()> job) {
    parts_.background->start([job = std::move(job), alive = alive_]() -> BackgroundWork::Done {
        BackgroundWork::Done done;
        try {
            done = job();
        } catch (const std::exception&) {
            // A service manager that fails in an unexpected way answers nothing; the window goes on.
        }
        if (!done)
            return {};
        return [done = std::move(done), alive] {
            if (*alive)
                done();
        };
    });
}

void ServicePage::PageControl1Change() {
    if (window_ == nullptr || window_->activePageIndex() != kSettingsPageIndex)
        return;
    if (stateAsked_) {
        askAgain_ = true;
        return;
    }
    stateAsked_ = true;
    askAgain_ = false;
    inBackground([this, backend = parts_.backend, epoch = stateEpoch_]() -> BackgroundWork::Done {
        std::optional<ServiceStatus> status;
        try {
            status = backend->status(names::kServiceName);
        } catch (const std::exception&) {
            // No answer; the next display asks again.
        }
        return [this, status, epoch] { showStatus(status, epoch); };
    });
}

void ServicePage::showStatus(const std::optional<ServiceStatus>& status, unsigned askedIn) {
    stateAsked_ = false;
    // While the service program runs the page says so; an answer from before its end may be out of date.
    const bool current = askedIn == stateEpoch_ && !programRuns_;
    if (current && status) {
        const ServiceStateLook& look = !status->installed                       ? kNotInstalled
                                       : status->state == ServiceState::Running ? kRunning
                                                                                : kNotRunning;
        show(parts_.language->text(look.textId), look);
        stateDue_ = false;
    } else if (current && stateDue_) {
        // Without a service manager the state after the run stays unknown, and the buttons wait no more.
        show(kUnknownText, kUnknown);
        stateDue_ = false;
    }
    if (askAgain_)
        PageControl1Change();
}

void ServicePage::show(const std::string& text, const ServiceStateLook& look) {
    if (window_ != nullptr)
        window_->showServiceState(text, look);
}

void ServicePage::ToolButton1Click() {
    if (programRuns_)
        return;
    const std::string program = serviceProgramPath();
    WriteServiceProgram(program, parts_.serviceProgram);
    if (!IsRegularFile(program)) {
        parts_.dialogs->messageBox(BoxKind::Error, WritePermissionMessage(parts_.programFolder),
                                   {BoxButton::Ok}, BoxButton::Ok);
        return;
    }
    try {
        window_->saveSettings();
    } catch (const std::exception& e) {
        // As for any handler: the failure is shown and the installing goes no further.
        parts_.dialogs->errorBox(e.what());
        return;
    }
    runServiceProgram(program, "-install", kInstalling, false, [this](const ServiceProgramRun& run) {
        if (run.stopArrived) {
            parts_.terminate();
            return;
        }
        // The closing asks whether to end because the service will start Korvane again; after a failure
        // nothing would, so the window stays. A window that stays, hidden or not, shows what there is.
        if (run.succeeded && window_ != nullptr && window_->closeWindow())
            return;
        PageControl1Change();
    });
}

void ServicePage::ToolButton3Click() {
    inBackground([this, backend = parts_.backend]() -> BackgroundWork::Done {
        ServiceManager manager(*backend);
        if (!manager.ConnectAndOpen(names::kServiceName))
            return {};
        const bool started = manager.StartService();
        return [this, started] {
            // Ending without a started service would leave nothing running and nothing said.
            if (started)
                endProgram();
            else
                PageControl1Change();
        };
    });
}

void ServicePage::ToolButton5Click() {
    inBackground([backend = parts_.backend]() -> BackgroundWork::Done {
        ServiceManager manager(*backend);
        if (manager.ConnectAndOpen(names::kServiceName))
            manager.StopService();
        return {};
    });
}

void ServicePage::ToolButton4Click() {
    const std::string program = serviceProgramPath();
    if (!IsRegularFile(program) || programRuns_)
        return;
    runServiceProgram(program, "-uninstall", kRemoving, true, [this](const ServiceProgramRun& run) {
        // The program ends with the service that it stopped, once that is removed. A removal that failed
        // leaves the service in place, and the window with it, to show the failure and the state; the
        // service's "stop" that came meanwhile answered the removal's own stop.
        if (run.succeeded && (run.serviceStopped || run.stopArrived)) {
            parts_.terminate();
            return;
        }
        stopsIgnored_ = !run.succeeded;
        PageControl1Change();
    });
}

void ServicePage::runServiceProgram(const std::string& program, const std::string& argument,
                                    const std::string& busyText, bool stopFirst,
                                    std::function<void(const ServiceProgramRun&)> after) {
    programRuns_ = true;
    ++run_;
    stopsIgnored_ = false;
    show(busyText, kBusy);
    inBackground([this, program, argument, stopFirst, backend = parts_.backend, after = std::move(after),
                  run = parts_.runProgram]() -> BackgroundWork::Done {
        ServiceProgramRun outcome;
        if (stopFirst) {
            try {
                ServiceManager manager(*backend);
                outcome.serviceStopped = manager.ConnectAndOpen(names::kServiceName);
                if (outcome.serviceStopped)
                    manager.StopService();
            } catch (const std::exception&) {
                // A service that could not be stopped is removed all the same.
            }
        }
        const CommandResult result = run({program, argument});
        outcome.succeeded = result.ran && result.exitCode == 0;
        return [this, outcome, result, after] {
            // The run changed what the service manager would say: the page waits for it afresh.
            ++stateEpoch_;
            stateDue_ = true;
            show(kUnknownText, kAsking);
            const ServiceRunOutcome said = OutcomeOf(result, names::kKorvaneSvc);
            parts_.dialogs->messageBox(said.kind, said.text, {BoxButton::Ok}, BoxButton::Ok);
            // A "stop" while the box was open still waits for the outcome's verdict.
            programRuns_ = false;
            ServiceProgramRun ended = outcome;
            ended.stopArrived = std::exchange(stopHeld_, false);
            after(ended);
        };
    });
}

void ServicePage::WMCopyData(const CopyDataRecord& record) {
    if (CommandText(record) != "stop")
        return;
    // A "stop" belongs to the run under way when it comes, even where its check answers after that run.
    const std::optional<unsigned> during = programRuns_ ? std::optional<unsigned>(run_) : std::nullopt;
    inBackground([this, backend = parts_.backend, during]() -> BackgroundWork::Done {
        ServiceManager manager(*backend);
        if (!manager.ConnectAndOpen(names::kServiceName))
            return {};
        return [this, during] { endOnStop(during); };
    });
}

void ServicePage::endOnStop(std::optional<unsigned> run) {
    if (run && *run == run_ && !programRuns_ && stopsIgnored_)
        return;
    endProgram();
}

void ServicePage::endProgram() {
    if (programRuns_) {
        stopHeld_ = true;
        return;
    }
    parts_.terminate();
}

void ServicePage::stopQuietly() {
    ServiceManager manager(*parts_.backend);
    if (manager.ConnectAndOpen(names::kServiceName))
        manager.StopService();
}

}  // namespace korvane
