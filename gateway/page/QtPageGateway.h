#pragma once

#include <memory>

#include "PageGateway.h"
#include "TMailGateway.h"

namespace korvane {

// A page's gateway on real sockets.
class QtPageGateway final : public PageGateway {
public:
    QtPageGateway(GatewayServices services, TSMTPGatewayEvent onData);

    GatewayAccount& account() override { return *gateway_; }
    const GatewayAccount& account() const override { return *gateway_; }
    std::string Start() override { return gateway_->Start(); }
    void Stop() override { gateway_->Stop(); }
    TStatus Status() const override { return gateway_->Status(); }

    TMailGateway& gateway() { return *gateway_; }

private:
    std::unique_ptr<TMailGateway, TMailGateway::Disposer> gateway_;
};

// Makes every gateway with the same client filter, prompt and texts, and its traffic bound to one handler.
class QtGatewayMaker final : public GatewayMaker {
public:
    QtGatewayMaker(GatewayServices services, TSMTPGatewayEvent onData)
        : services_(std::move(services)), onData_(std::move(onData)) {}

    std::unique_ptr<PageGateway> make() override {
        return std::make_unique<QtPageGateway>(services_, onData_);
    }

private:
    GatewayServices services_;
    TSMTPGatewayEvent onData_;
};

}  // namespace korvane
