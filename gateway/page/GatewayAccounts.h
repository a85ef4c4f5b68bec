#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "PageGateway.h"

namespace korvane {

// The gateway accounts in list order: element i is stored as account i + 1 and shown in row i of the
// account list. Removing an account frees its gateway, which stops its listener.
class GatewayAccounts {
public:
    std::size_t size() const { return gateways_.size(); }
    bool empty() const { return gateways_.empty(); }
    PageGateway& at(std::size_t index) { return *gateways_.at(index); }
    const PageGateway& at(std::size_t index) const { return *gateways_.at(index); }

    PageGateway& append(std::unique_ptr<PageGateway> gateway);
    void remove(std::size_t index);
    void clear();

    // Whether the account at `index` may listen: switched on, server and user name given, no negative
    // port, and no other active account on the same local port. Loading and saving both apply it, so
    // of two accounts sharing a port the one that is active first keeps it.
    bool MayStayActive(std::size_t index) const;

    // All gateways together: sOnline when any is in session with its real server, else sOffline when
    // any is active, else sInaktiv (also when there is none).
    TStatus CombinedStatus() const;

private:
    std::vector<std::unique_ptr<PageGateway>> gateways_;
};

}  // namespace korvane
