#pragma once

#include <functional>
#include <string>

#include "MainFormState.h"
#include "MessagePump.h"
#include "PullToolRunner.h"
#include "SettingsView.h"

namespace korvane {

// What a pull job changes on the main window while it runs.
class PullJobWindow {
public:
    virtual ~PullJobWindow() = default;
    virtual void stopPullTimer() = 0;
    virtual void restorePullTimer() = 0;  // on exactly when the timer switch is down
    virtual void updateTrayIcon() = 0;
    virtual void setTestButtonEnabled(bool enabled) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    virtual void showLogPage() = 0;  // without the page-change handling
    virtual void addToLog(const std::string& text) = 0;
    virtual void showError(const std::string& message) = 0;  // the default report of a failed handler
};

// The invocation of the pull tool for one active account: server and account name, then the account's
// option string split as the tool's own command line would be; the password travels apart.
PullToolInvocation PullInvocation(const PullAccountRow& row, const std::string& password);

// Runs every pull account once, in list order, and logs the whole job as one entry. A request while a
// job runs does nothing.
class PullJob {
public:
    using Unscramble = std::function<std::string(const std::string& storedPassword)>;

    PullJob(MainFormState& state, const SettingsView& accounts, PullJobWindow& window, PullToolRunner& runner,
            MessagePump& pump, Unscramble unscramble)
        : state_(state),
          accounts_(accounts),
          window_(window),
          runner_(runner),
          pump_(pump),
          unscramble_(std::move(unscramble)) {}

    void run();

private:
    std::string runAccounts();

    MainFormState& state_;
    const SettingsView& accounts_;
    PullJobWindow& window_;
    PullToolRunner& runner_;
    MessagePump& pump_;
    Unscramble unscramble_;
};

}  // namespace korvane
