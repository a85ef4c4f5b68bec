#pragma once

#include <optional>
#include <string>

#include "ServiceBackend.h"

namespace korvane {

// The value of ExecStart= that runs exactly `program` and nothing else: quoted so blanks stay inside
// the path, with "%" doubled so no specifier is read into it. The service manager takes no quotes,
// backslashes, control characters or bytes that are not UTF-8 in a program's path at all, however they
// are written; for such a path (and one that is not absolute) there is nothing, and `problem` says why.
std::optional<std::string> ExecStartValue(const std::string& program, std::string& problem);

// The whole unit file of the service; nothing when its program cannot be named (see ExecStartValue).
// `lingeringTurnedOn` records in it that installing turned lingering on, for the removal to undo.
std::optional<std::string> UnitFileText(const ServiceDefinition& definition, std::string& problem,
                                        bool lingeringTurnedOn = false);

// Whether a unit file records that installing turned lingering on.
bool RecordsLingeringTurnedOn(const std::string& unitText);

std::string UnitFileName(const std::string& service);

// Where the user's own service manager looks for the units its user added:
// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user. Empty when neither can be found.
std::string UserUnitFolder();

}  // namespace korvane
