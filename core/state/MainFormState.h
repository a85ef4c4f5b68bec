#pragma once

#include <string>
#include <vector>

#include "SharedTypes.h"

namespace korvane {

// The state that the main window's handlers share on the one user-interface thread. Every flag starts
// false and every list empty; start-up and the handlers change them as the program runs.
struct MainFormState {
    bool Loading = false;          // start-up is under way: nothing is saved while set
    bool ExitRequested = false;    // the user chose to end the program
    bool TrayIconShown = false;    // the tray icon is in the notification area
    bool PullRunning = false;      // a pull job is under way
    bool FillingFields = false;    // code is filling the pull-account fields
    bool NewAccountMode = false;   // the pull-account editor adds instead of updating
    bool BadPasswords = false;     // a stored pull password could not be read on this machine
    TStatus GatewayStatus = TStatus::sOffline;
    bool UseProtocol = false;      // log the gateways' traffic
    bool LogTime = false;          // time header lines in the log
    bool LogDate = false;          // date header lines in the log
    std::vector<std::string> LanguageList;  // listed pack file names; first entry empty = built-in texts
};

}  // namespace korvane
