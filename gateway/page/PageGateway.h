#pragma once

#include <memory>
#include <string>

#include "GatewayAccount.h"
#include "SharedTypes.h"

namespace korvane {

// One gateway account as the page keeps it: the account's data and its listener.
class PageGateway {
public:
    virtual ~PageGateway() = default;
    virtual GatewayAccount& account() = 0;
    virtual const GatewayAccount& account() const = 0;
    // Listens on the account's local port. Empty on success or when already listening, otherwise why it
    // failed; never throws.
    virtual std::string Start() = 0;
    // Closes every session and stops listening.
    virtual void Stop() = 0;
    virtual TStatus Status() const = 0;
};

// Makes the page's gateways, each with its traffic bound to the main window's data log.
class GatewayMaker {
public:
    virtual ~GatewayMaker() = default;
    virtual std::unique_ptr<PageGateway> make() = 0;
};

}  // namespace korvane
