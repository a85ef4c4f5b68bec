#pragma once

#include <string>

#include "CapturedCommand.h"
#include "Dialogs.h"

namespace korvane {

// What a box tells the user about one run of the service program that installs or removes the
// service: its success message as an information, its failure as an error, each in its own words, with
// whatever else it said below. `program` names it where it could not say anything itself.
struct ServiceRunOutcome {
    BoxKind kind = BoxKind::Information;
    std::string text;  // CR marks a line break
};

ServiceRunOutcome OutcomeOf(const CommandResult& run, const std::string& program);

}  // namespace korvane
