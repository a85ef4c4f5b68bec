/*
 * Keeps the page's gateways in list order and answers two questions over all of them: whether one
 * account may listen, and the combined status. Removing moves the element out of the vector before
 * freeing it, and clear removes from the back, one at a time.
 */
#include "GatewayAccounts.h"

namespace korvane {

PageGateway& GatewayAccounts::append(std::unique_ptr<PageGateway> gateway) {
    gateways_.push_back(std::move(gateway));
    return *gateways_.back();
}

void GatewayAccounts::remove(std::size_t index) {
    // Taken out of the list before it is freed, so nothing that runs while it stops finds it there.
    std::unique_ptr<PageGateway> gone = std::move(gateways_.at(index));
    gateways_.erase(gateways_.begin() + static_cast<std::ptrdiff_t>(index));
    gone.reset();
}

void GatewayAccounts::clear() {
    while (!gateways_.empty())
        remove(gateways_.size() - 1);
}

bool GatewayAccounts::MayStayActive(std::size_t index) const {
    const GatewayAccount& a = at(index).account();
    if (!a.Active || a.LocalPort < 0 || a.Server.empty() || a.Username.empty() || a.Port < 0)
        return false;
    // Only other active accounts count, so two active accounts on one port each fail this check
    // until one is switched off.
    for (std::size_t other = 0; other < gateways_.size(); ++other) {
        const GatewayAccount& b = at(other).account();
        if (other != index && b.Active && b.LocalPort == a.LocalPort)
            return false;
    }
    return true;
}

TStatus GatewayAccounts::CombinedStatus() const {
    TStatus combined = TStatus::sInaktiv;
    for (const auto& gateway : gateways_) {
        if (gateway->Status() == TStatus::sOnline)
            return TStatus::sOnline;
        if (gateway->account().Active)
            combined = TStatus::sOffline;
    }
    return combined;
}

}  // namespace korvane
