#pragma once

#include "GatewayAccounts.h"
#include "GatewayPageParts.h"

namespace korvane {

// The gateway page's status: every tick folds the state of all gateways into `GatewayStatus`, and on a
// change shows it in the page's picture and caption and in the tray icon. Until the first change the
// page keeps what it showed, so a start with idle active gateways keeps the caption the load set.
class GatewayStatusTimer {
public:
    static constexpr int kIntervalMs = 50;

    GatewayStatusTimer(const GatewayPageParts& parts, const GatewayAccounts& accounts)
        : parts_(parts), accounts_(accounts) {}

    // Reads the gateways only; lets pending messages run after a change, so a nested tick finds the
    // status already updated.
    void TimerStatusTimer();

private:
    const GatewayPageParts& parts_;
    const GatewayAccounts& accounts_;
};

}  // namespace korvane
