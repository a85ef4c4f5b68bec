// Korvane_svc, the service program: installs and removes the service, or runs as the service.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Launcher.h"
#include "NotifySocket.h"
#include "OwnProgram.h"
#include "ServiceApplication.h"
#include "SignalControlSource.h"
#include "StopChannelFolder.h"
#include "StopChannelSender.h"
#include "SystemdUserBackend.h"
#include "TKorvaneSVC.h"

namespace {

// Every running main program of the user, if the channel's folder is there and fit; with no main program
// running, or a folder that fails its checks, nobody gets anything.
void SendToMainWindows(const korvane::CopyDataRecord& record) {
    std::string problem;
    if (const auto folder = korvane::StopChannelFolder(false, problem))
        korvane::SendToEveryMainWindow(*folder, record);
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before the main program can be started, so that it does not inherit the manager's socket.
    korvane::NotifySocket manager = korvane::NotifySocket::FromEnvironment();
    const std::string ownProgram = korvane::svc::OwnProgramPath();
    const std::string folder = korvane::svc::FolderOf(ownProgram);
    korvane::SystemdUserBackend backend;

    korvane::svc::ServiceModuleParts parts;
    parts.backend = &backend;
    parts.launchKorvane = [&folder] { korvane::svc::LaunchKorvane(folder); };
    parts.sendToMainWindow = SendToMainWindows;

    korvane::svc::ApplicationContext context;
    context.arguments.assign(argv + 1, argv + argc);
    context.ownProgram = ownProgram;
    // systemd gives every service it runs an invocation id.
    const char* invocation = std::getenv("INVOCATION_ID");
    context.startedByServiceManager = invocation != nullptr && *invocation != '\0';
    context.out = &std::cout;
    context.err = &std::cerr;
    context.manager = &manager;

    // The module outlives the run: ending the program sends the last "stop".
    korvane::svc::TKorvaneSVC module(std::move(parts));
    return korvane::svc::RunServiceApplication(
        context, module, backend, [] { return std::make_unique<korvane::svc::SignalControlSource>(); });
}
