#include "PullTool.h"

#include <unistd.h>

#include "Dialogue.h"
#include "EventMessages.h"
#include "PullOptions.h"
#include "RunContext.h"
#include "UsageText.h"

namespace korvane::oskelt {

Watchdog::TimeoutAction EndRunOnTimeout(Reporter& reporter) {
    return [&reporter](const std::string& stalledStep) {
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
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (parsed.showUsage) {
        console.Out(UsageText());
        return kExitUsage;
    }
    PullOptions options = parsed.options;
    if (options.popPassword.empty() && platform.environmentPassword) {
        options.popPassword = *platform.environmentPassword;
    }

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
