#include "PullTool.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>

#include "Dialogue.h"
#include "EventMessages.h"
#include "PullOptions.h"
#include "RunContext.h"
#include "UsageText.h"

namespace korvane::oskelt {

namespace {

extern "C" void EndAtOnce(int) {
    ::_exit(kExitTimeout);
}

// Ends the process after `delay` whatever its threads are doing then.
void EndProcessAfter(std::chrono::milliseconds delay) {
    struct sigaction action {};
    action.sa_handler = EndAtOnce;
    ::sigaction(SIGALRM, &action, nullptr);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(delay.count() / 1000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(delay.count() % 1000 * 1000);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

Watchdog::TimeoutAction EndRunOnTimeout(Reporter& reporter) {
    return [&reporter](const std::string& stalledStep) {
        // The report may block for good (standard error that nobody reads, or its lock held by a write
        // that never returns); the run ends on time all the same, with or without it.
        EndProcessAfter(std::chrono::milliseconds(500));
        reporter.Failure("Timeout occured whilst " + stalledStep + "\n", event::kTimeout, {stalledStep});
        ::_exit(kExitTimeout);
    };
}

std::string SystemHostName() {
    char name[64] = {};
    if (::gethostname(name, sizeof name) != 0)
        return {};
    name[sizeof name - 1] = '\0';
    return name;
}

int RunPullTool(const std::vector<std::string>& arguments, PullPlatform& platform) {
    Console& console = platform.console;
    if (arguments.size() < 2) {
        console.Out(UsageText());
        return kExitUsage;
    }
    // A password from the environment takes its slot first: an option value with a blank, split into a
    // stray positional word, then gives the usage text instead of being sent as the password.
    const ParsedCommandLine parsed = ParseCommandLine(arguments, platform.environmentPassword.value_or(""));
    if (parsed.showUsage) {
        console.Out(UsageText());
        return kExitUsage;
    }
    PullOptions options = parsed.options;

    Reporter reporter(console, platform.events, options.eventFlags);
    if (!platform.networkReady) {
        reporter.Failure("Unable to initialise winsock.dll\n", event::kNetworkStartup, {});
        return kExitFailure;
    }

    Watchdog watchdog(options.timeoutSeconds,
                      platform.timeoutAction ? platform.timeoutAction(reporter) : EndRunOnTimeout(reporter));
    watchdog.SetActivity("getting local host name");
    const std::string localHostName = platform.localHostName ? platform.localHostName() : std::string();
    if (options.smtpServer.empty())
        options.smtpServer = localHostName;

    if (options.popUser.empty() || options.popPassword.empty()) {
        console.Out(UsageText());
        return kExitUsage;
    }

    RunContext run{options, console, reporter, watchdog, [&watchdog] { watchdog.Start(); }, {}};
    RunDialogue(localHostName, platform.resolver, run);
    watchdog.Stop();
    if (watchdog.timedOut())
        return kExitTimeout;
    return reporter.anyFailure() ? kExitFailure : kExitDone;
}

}  // namespace korvane::oskelt
