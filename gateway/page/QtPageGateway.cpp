/*
 * Wraps one TMailGateway, made with the given services, and sets its OnData to the traffic
 * handler.
 */
#include "QtPageGateway.h"

namespace korvane {

QtPageGateway::QtPageGateway(GatewayServices services, TSMTPGatewayEvent onData)
    : gateway_(new TMailGateway(nullptr, std::move(services))) {
    gateway_->OnData = std::move(onData);
}

}  // namespace korvane
