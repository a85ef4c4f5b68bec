#pragma once

#include <exception>
#include <functional>

#include "GatewayAccounts.h"
#include "GatewayEditor.h"
#include "GatewayPage.h"
#include "GatewayPageParts.h"
#include "GatewayStatusTimer.h"
#include "SecurityGroup.h"
#include "VelmoraSettings.h"

namespace korvane {

// The gateway accounts of the main window, headless: the settings section, the account editor, the
// security group and the status, sharing one list of gateways. The main window reaches it through the
// `GatewayPage` seam; the Qt binding passes the controls' events to its handlers through `Handle`.
class VelmoraPage final : public GatewayPage {
public:
    explicit VelmoraPage(GatewayPageParts parts);
    ~VelmoraPage() override;

    // GatewayPage
    void emptyGatewayAccounts() override;
    void velmoraLaden() override { settings_.Velmora_Laden(); }
    void velmoraFelderLeeren() override { editor_.Velmora_FelderLeeren(); }
    // Run by the log switches' handlers: a failed write is shown, not thrown.
    void velmoraSpeichern() override;

    // Runs a handler of a user's action; an error it raises (a failed write of the settings file) is shown
    // in an error box, as for any handler.
    void Handle(const std::function<void()>& handler);

    GatewayAccounts& accounts() { return accounts_; }
    VelmoraSettings& settings() { return settings_; }
    GatewayEditor& editor() { return editor_; }
    SecurityGroup& securityGroup() { return security_; }
    GatewayStatusTimer& status() { return status_; }
    const GatewayPageParts& parts() const { return parts_; }

private:
    void reportFailure(const std::exception& failure);

    GatewayPageParts parts_;
    GatewayAccounts accounts_;
    VelmoraSettings settings_{parts_, accounts_};
    GatewayEditor editor_{parts_, accounts_, settings_};
    SecurityGroup security_{parts_, settings_};
    GatewayStatusTimer status_{parts_, accounts_};
};

}  // namespace korvane
