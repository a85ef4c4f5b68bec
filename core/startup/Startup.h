#pragma once

#include <optional>
#include <string>
#include <vector>

#include "StartupHost.h"

namespace korvane {

// The text of the command-line one-shot pull: the non-empty arguments at positions 1 to 999 joined
// with blanks, trimmed of blanks and control characters at both ends. Nothing when the first argument
// is empty or missing, which means the normal window start. `arguments` excludes the program name.
std::optional<std::string> OneShotArguments(const std::vector<std::string>& arguments);

// The lines that open the log when data logging is on.
std::vector<std::string> StartHeaderLines(const std::string& date, const std::string& time,
                                          const std::string& osVersion);

// The tray tip holds at most 63 characters.
std::string TrayTip(const std::string& text9);

// The start-up of the main window, step by step; `arguments` are the program's command-line arguments
// without the program name, copied before the toolkit removed its own. Failures of the settings load are
// shown once start-up has finished; `Loading` is cleared in every case.
void RunStartup(StartupHost& host, const std::vector<std::string>& arguments);

// The close of the main window: returns whether the close goes ahead (the program then ends). A failure
// to save stops the ending and reaches the caller.
bool FormClose(StartupHost& host);

// Removes the tray icon and closes every help window, on every way out.
void FormDestroy(StartupHost& host);

}  // namespace korvane
