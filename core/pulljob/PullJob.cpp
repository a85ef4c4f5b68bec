#include "PullJob.h"

#include <exception>
#include <optional>

#include "CommandLineTokenizer.h"
#include "RunOutput.h"

namespace korvane {

PullToolInvocation PullInvocation(const PullAccountRow& row, const std::string& password) {
    PullToolInvocation invocation;
    invocation.arguments = {row.server, row.account};
    for (auto& option : oskelt::SplitCommandLine(row.options))
        invocation.arguments.push_back(std::move(option));
    invocation.password = password;
    return invocation;
}

std::string PullJob::runAccounts() {
    std::string jobText;
    // The rows are read anew in every pass: the editor may change the list while the job waits.
    for (std::size_t i = 0;; ++i) {
        const auto rows = accounts_.PullAccountRows();
        if (i >= rows.size())
            break;
        const PullAccountRow& row = rows[i];
        const std::string header = row.account + "@" + row.server;
        std::string output;
        if (row.picture == kPullAccountActivePicture) {
            output = runner_.runOskelt(PullInvocation(row, unscramble_(row.storedPassword))).output;
        } else {
            output = DisabledRunOutput();
        }
        jobText += FormatRunOutput(output, header);
        pump_.run();
    }
    return jobText;
}

void PullJob::run() {
    if (state_.PullRunning)
        return;
    window_.stopPullTimer();
    state_.PullRunning = true;
    window_.updateTrayIcon();
    window_.setTestButtonEnabled(false);
    window_.setBusyCursor(true);

    std::optional<std::string> failure;
    try {
        window_.addToLog(runAccounts());
    } catch (const std::exception& e) {
        failure = e.what();
    }

    window_.setBusyCursor(false);
    window_.setTestButtonEnabled(true);
    window_.showLogPage();
    state_.PullRunning = false;
    // The timer stays off while the error is on screen, so the same failure does not pile up boxes.
    if (failure)
        window_.showError(*failure);
    window_.restorePullTimer();
    window_.updateTrayIcon();
}

}  // namespace korvane
