#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "GatewayPage.h"
#include "HelpWindows.h"
#include "LanguagePackList.h"
#include "Looks.h"
#include "MessagePump.h"
#include "PullToolRunner.h"
#include "ScramblePassword.h"
#include "ServiceControl.h"
#include "SettingsStore.h"
#include "TrayHost.h"
#include "WindowLanguage.h"

namespace korvane {

// What the main window is built from: the program's parts, each behind its interface, so that tests
// put fakes in their place.
struct MainFormParts {
    Dialogs* dialogs = nullptr;
    MessagePump* pump = nullptr;
    WindowLanguage* language = nullptr;
    SettingsStore* settings = nullptr;
    GatewayPage* gateways = nullptr;
    LanguagePackList* packs = nullptr;
    PullToolRunner* pullTool = nullptr;
    ServiceControl* service = nullptr;
    HelpWindows* help = nullptr;
    TrayHost* tray = nullptr;
    Looks* looks = nullptr;
    std::function<bool()> isSystemAccount;
    std::function<void(const std::string&)> createNamedMutex;
    std::function<std::time_t()> now;
    std::function<std::string()> osVersionText;
    std::function<std::string(std::time_t)> dateText;
    std::function<std::string(std::time_t)> timeText;
    // The folder of the running program (ends without a slash) and its file name.
    std::string programFolder;
    std::string programName;
    // The machine's password scrambler, for the passwords the editor stores.
    const PasswordScrambler* scrambler = nullptr;
    // The plain text of a pull account's stored password.
    std::function<std::string(const std::string&)> unscramble;
    // Every log line also goes here when set (standard output when there is no display).
    std::function<void(const std::vector<std::string>&)> logEcho;
};

}  // namespace korvane
