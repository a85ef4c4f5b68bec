#pragma once

#include <functional>
#include <string>

#include "CopyDataRecord.h"
#include "ServiceBackend.h"
#include "ServiceEvents.h"

namespace korvane::svc {

struct ServiceModuleParts {
    ServiceBackend* backend = nullptr;  // to start the service once it is registered
    // Starts the main program from the service program's folder; nothing is reported.
    std::function<void()> launchKorvane;
    // Hands one record to every running main program; nothing is reported.
    std::function<void(const CopyDataRecord&)> sendToMainWindow;
};

// The service: it does no mail work itself. It starts the main program when the service starts or
// continues, and tells the main program to end when the service stops or pauses and once more when the
// service program ends, except in the run that installs the service.
class TKorvaneSVC final : public ServiceEvents {
public:
    explicit TKorvaneSVC(ServiceModuleParts parts) : parts_(std::move(parts)) {}
    ~TKorvaneSVC() override { ServiceDestroy(); }
    TKorvaneSVC(const TKorvaneSVC&) = delete;
    TKorvaneSVC& operator=(const TKorvaneSVC&) = delete;

    void ServiceStart() override;
    void ServiceContinue() override { ServiceStart(); }
    void ServiceStop() override { SendMainFormCommand("stop"); }
    void ServicePause() override { SendMainFormCommand("stop"); }

    // Around the registration of the service.
    void ServiceBeforeInstall() { Installing = true; }
    void ServiceAfterInstall();

private:
    void ServiceDestroy() { SendMainFormCommand("stop"); }
    void SendMainFormCommand(const std::string& command);

    ServiceModuleParts parts_;
    // Set for good by the run that installs: the service it starts opens the main program, not it.
    bool Installing = false;
};

}  // namespace korvane::svc
