#include "QtPageGateway.h"

namespace korvane {

QtPageGateway::QtPageGateway(GatewayServices services, TSMTPGatewayEvent onData)
    : gateway_(std::make_unique<TMailGateway>(nullptr, std::move(services))) {
    gateway_->OnData = std::move(onData);
}

}  // namespace korvane
