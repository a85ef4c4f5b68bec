#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Console.h"
#include "EventSink.h"
#include "Reporter.h"
#include "Resolver.h"
#include "Watchdog.h"

namespace korvane::oskelt {

// How a run ends. Korvane does not read it; scripts and tests do.
enum ExitStatus : int {
    kExitDone = 0,     // nothing failed
    kExitFailure = 1,  // a failure was reported; every message not moved is still in the mailbox
    kExitUsage = 2,    // the usage text was printed
    kExitTimeout = 3,  // the watchdog ended the run
};

// What a run reaches outside itself. The program wires the real ones; tests their own.
struct PullPlatform {
    Console& console;
    EventSink& events;
    Resolver& resolver;
    std::function<std::string()> localHostName;
    // The POP3 password from the environment: Korvane passes it this way so that it never stands on a
    // command line that every local user can read. When it is set (and not empty) it is the password, and
    // the command line has room for the server and the account only.
    std::optional<std::string> environmentPassword;
    // False when the sockets could not be given numbers of their own (a closed standard output or error
    // could not be filled): the run then ends before it connects anywhere.
    bool networkReady = true;
    // Made for each run; empty: report the time-out and end the process with kExitTimeout.
    std::function<Watchdog::TimeoutAction(Reporter&)> timeoutAction;
};

// The program's action at a time-out: the text on standard error, the event when /le asked for it, and
// the end of the process at once, without QUIT, so the POP3 server deletes nothing of this run.
Watchdog::TimeoutAction EndRunOnTimeout(Reporter& reporter);

// The system's host name, at most 63 characters; empty when it cannot be read.
std::string SystemHostName();

// One run: `arguments` are those after the program name.
int RunPullTool(const std::vector<std::string>& arguments, PullPlatform& platform);

}  // namespace korvane::oskelt
