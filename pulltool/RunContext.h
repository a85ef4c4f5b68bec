#pragma once

#include <functional>
#include <string>

#include "Activity.h"
#include "Console.h"
#include "PullOptions.h"
#include "Reporter.h"

namespace korvane::oskelt {

// What the steps of one run share: the options, the outputs, the step announcer and the text of the last
// reply, which every reply read overwrites and failure reports quote.
struct RunContext {
    const PullOptions& options;
    Console& console;
    Reporter& reporter;
    Activity& activity;
    std::function<void()> startWatchdog;
    std::string replyText;
    // A server's stream has slipped against the commands: no further reply is trusted, and the run ends
    // without QUIT to either server.
    bool outOfStep = false;

    void Step(const char* text) { activity.SetActivity(text); }
};

}  // namespace korvane::oskelt
