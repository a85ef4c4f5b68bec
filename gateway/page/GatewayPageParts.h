#pragma once

#include <ctime>
#include <filesystem>
#include <functional>

#include "ClientFilter.h"
#include "Dialogs.h"
#include "GatewayPageView.h"
#include "MainFormState.h"
#include "MessagePump.h"
#include "PageGateway.h"
#include "ScramblePassword.h"
#include "WindowLanguage.h"

namespace korvane {

// What the gateway page's handlers work with: the page's controls, the main window's shared state, log,
// boxes and texts, the client filter whose switches and patterns the security group edits, and the
// settings file that holds the section "Velmora".
struct GatewayPageParts {
    GatewayPageView* view = nullptr;
    MainFormState* state = nullptr;
    ClientFilter* filter = nullptr;
    GatewayMaker* gateways = nullptr;
    FilterLog* log = nullptr;
    Dialogs* dialogs = nullptr;
    WindowLanguage* language = nullptr;
    MessagePump* pump = nullptr;
    const PasswordScrambler* scrambler = nullptr;
    std::filesystem::path settingsFile;
    std::function<std::time_t()> now;
    // The main window's tray icon takes the picture of the current pull and gateway state.
    std::function<void()> updateTrayIcon;
};

}  // namespace korvane
