// Oskelt: moves every message of one POP3 mailbox to an SMTP server.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "Console.h"
#include "ProgramNames.h"
#include "PullTool.h"
#include "Resolver.h"
#include "StandardDescriptors.h"
#include "SyslogEventSink.h"

int main(int argc, char** argv) {
    using namespace korvane::oskelt;
    // Before anything opens a file or socket: the sockets must never take a standard number.
    const bool descriptorsReady = FillClosedStandardDescriptors();
    // A reader of our output that goes away must not end a run in the middle of a message.
    std::signal(SIGPIPE, SIG_IGN);

    FdConsole console;
    SyslogEventSink events;
    SystemResolver resolver;
    PullPlatform platform{console, events, resolver, SystemHostName, std::nullopt, descriptorsReady, {}};
    if (const char* password = std::getenv(korvane::names::kOskeltPasswordVariable)) {
        platform.environmentPassword = password;
    }
    return RunPullTool(std::vector<std::string>(argv + 1, argv + argc), platform);
}
