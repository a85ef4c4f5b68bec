/*
 * Forwards service events to the launch and send callbacks, each skipped once Installing is set.
 */
#include "TKorvaneSVC.h"

#include "ProgramNames.h"
#include "ServiceManager.h"

namespace korvane::svc {

void TKorvaneSVC::ServiceStart() {
    if (Installing)
        return;
    parts_.launchKorvane();
}

void TKorvaneSVC::ServiceAfterInstall() {
    // If connecting or opening fails, the service is simply not started, and nothing is reported.
    ServiceManager manager(*parts_.backend);
    if (manager.ConnectAndOpen(names::kServiceName))
        manager.StartService();
}

void TKorvaneSVC::SendMainFormCommand(const std::string& command) {
    if (Installing)
        return;
    parts_.sendToMainWindow(CommandRecord(command));
}

}  // namespace korvane::svc
