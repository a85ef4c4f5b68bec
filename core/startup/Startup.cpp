/*
 * Drives the main window's start-up and close through StartupHost: the order is fixed here, and
 * the effects live in the host. RunStartup sets Loading, and a guard object clears it on every way
 * out. A non-empty first argument turns the start into a one-shot pull that ends the program with
 * the tool's status. Otherwise it resets the gateways, writes and trims the log, loads settings
 * and language packs while keeping their failures, and shows or hides the window. Only then does
 * it report a settings failure or unreadable passwords. FormClose asks the user unless an exit was
 * already chosen, then saves and stops the service.
 */
#include "Startup.h"

#include <algorithm>
#include <exception>

#include "LogLineLimit.h"
#include "Trim.h"
#include "Utf8.h"

namespace korvane {

namespace {

constexpr int kMaxArgumentPosition = 999;
constexpr std::size_t kTrayTipCharacters = 63;

std::string PadLabel(const std::string& label) {
    std::string padded = label;
    // Labels are padded with blanks to 9 characters, so "OS:" gets 6 blanks; longer labels stay
    // unchanged.
    padded.resize(std::max<std::size_t>(9, label.size()), ' ');
    return padded;
}

// Runs a step and keeps its failure for later, so the rest of the start-up still runs.
template <typename Step>
void RunKeepingFailure(Step step, std::optional<std::string>& failure) {
    try {
        step();
    } catch (const std::exception& e) {
        // Only the first failure is kept. Exceptions not derived from std::exception are not
        // caught here.
        if (!failure)
            failure = e.what();
    }
}

}  // namespace

std::optional<std::string> OneShotArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().empty())
        return std::nullopt;
    std::string joined;
    // At most 999 arguments (indexes 0 to 998) are joined, and empty ones are skipped, so
    // {"-a","","b"} becomes " -a b" and then "-a b" after trimming.
    const std::size_t last = std::min<std::size_t>(arguments.size(), kMaxArgumentPosition);
    for (std::size_t i = 0; i < last; ++i) {
        if (arguments[i].empty())
            continue;
        joined += ' ';
        joined += arguments[i];
    }
    return TrimControls(joined);
}

std::vector<std::string> StartHeaderLines(const std::string& date, const std::string& time,
                                          const std::string& osVersion) {
    std::vector<std::string> lines;
    lines.push_back("Velmora v2.01 / 2005-11-16");
    lines.push_back(PadLabel("Date:") + date);
    lines.push_back(PadLabel("Time:") + time);
    const std::string osLine = PadLabel("OS:") + osVersion;
    lines.push_back(osLine);
    // The dash line matches the OS line's length in characters, but is never shorter than 19; "OS:
    // 6.1" has 12 characters, so it gets 19 dashes.
    lines.push_back(std::string(std::max<std::size_t>(19, Utf8Length(osLine)), '-'));
    return lines;
}

std::string TrayTip(const std::string& text9) {
    return Utf8Truncate(text9, kTrayTipCharacters);
}

void RunStartup(StartupHost& host, const std::vector<std::string>& arguments) {
    MainFormState& state = host.state();
    state.ExitRequested = false;
    state.TrayIconShown = false;
    state.PullRunning = false;
    state.Loading = true;
    host.createNamedMutex();

    // Whatever happens below, start-up ends with Loading cleared.
    struct ClearLoading {
        MainFormState& state;
        ~ClearLoading() { state.Loading = false; }
    } clearLoading{state};

    host.fillTrayRecord(TrayTip(host.text(9)));
    host.registerTaskbarCreated();
    host.applyLanguageAll();

    if (const auto oneShot = OneShotArguments(arguments)) {
        // The pull runs unattended (from cron, a timer unit), so its status is the program's: a failure
        // must not pass for success.
        host.endProgram(host.runOskelt(*oneShot));
        return;
    }

    state.GatewayStatus = TStatus::sOffline;
    host.emptyGatewayAccounts();
    host.velmoraLaden();

    if (state.UseProtocol) {
        for (const auto& line :
             StartHeaderLines(host.currentDate(), host.currentTime(), host.osVersionText())) {
            host.appendLogLine(line);
        }
    }
    // This runs even when no header was written, dropping the oldest lines until the log is within
    // kLogLineLimit.
    while (host.logLineCount() > static_cast<int>(kLogLineLimit))
        host.deleteFirstLogLine();

    host.velmoraFelderLeeren();
    host.pageControl1Change();
    host.oskeltFelderLeeren();

    host.seedRandom();
    // Both flags are reset before loadSettings, which may set BadPasswords again.
    state.FillingFields = false;
    state.BadPasswords = false;

    std::optional<std::string> settingsFailure;
    RunKeepingFailure([&] { host.loadSettings(); }, settingsFailure);

    state.LanguageList.clear();
    std::optional<std::string> packFailure;
    RunKeepingFailure([&] { host.getLanguagePacks(); }, packFailure);
    if (packFailure)
        host.errorBox(*packFailure);

    // A language pack that is not among the listed packs falls back to the built-in texts before
    // the label and texts are applied.
    if (!host.packListed(host.langDll()))
        host.setLangDll("");
    host.showLabelLng(host.langDll());
    host.applyLanguage();

    if (host.isSystemAccount()) {
        // Hidden where a tray icon can bring it back, minimised where there is no notification area.
        host.hideWindow();
        host.addTrayIcon();
        state.TrayIconShown = true;
    } else {
        host.showWindow();
    }

    if (settingsFailure) {
        // The settings load stopped early: the warning about passwords is not given, the failure is.
        state.Loading = false;
        host.errorBox(*settingsFailure);
        return;
    }
    if (state.BadPasswords) {
        host.beep();
        host.warningBox(host.text(114));
    }
}

bool FormClose(StartupHost& host) {
    MainFormState& state = host.state();
    if (!state.ExitRequested) {
        // Yes goes on to close. No hides the window into the tray and cancels the close, and Other
        // cancels it as well.
        switch (host.askExitOrHide(host.text(131))) {
            case StartupHost::CloseAnswer::Yes:
                state.ExitRequested = true;
                break;
            case StartupHost::CloseAnswer::No:
                host.hideWindow();
                host.addTrayIcon();
                state.TrayIconShown = true;
                return false;
            case StartupHost::CloseAnswer::Other:
                return false;
        }
    }
    if (host.helpWindowOpen())
        host.freeHelpWindow();
    // If saveSettings throws, the exception leaves before the service stop, and true is never
    // returned.
    host.saveSettings();
    host.stopServiceQuietly();
    return true;
}

void FormDestroy(StartupHost& host) {
    host.removeTrayIcon();
    host.state().TrayIconShown = false;
    // Any exception is swallowed, so destruction always completes after the tray icon is removed.
    try {
        host.closeAllHelpWindows();
    } catch (...) {
        // Closing help windows is a courtesy on the way out.
    }
}

}  // namespace korvane
