/*
 * Runs the gateway page's actions: it clears the gateway list, loads and saves the settings
 * section, and turns any std::exception a handler throws into an error box shown through the
 * page's dialogs.
 */
#include "VelmoraPage.h"

namespace korvane {

VelmoraPage::VelmoraPage(GatewayPageParts parts) : parts_(std::move(parts)) {}

// The gateways go before the parts they report to.
VelmoraPage::~VelmoraPage() {
    accounts_.clear();
}

void VelmoraPage::emptyGatewayAccounts() {
    accounts_.clear();
}

void VelmoraPage::velmoraSpeichern() {
    // Routed through Handle, so a failed write ends in the error box instead of leaving the
    // switch's handler.
    Handle([this] { settings_.Velmora_Speichern(); });
}

void VelmoraPage::Handle(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
}

void VelmoraPage::reportFailure(const std::exception& failure) {
    parts_.dialogs->errorBox(failure.what());
}

}  // namespace korvane
