#pragma once

#include <optional>
#include <string>

#include "ServiceBackend.h"

namespace korvane {

// One conversation with the service manager about one service, made for one operation and released
// right after it: connect, open the service, then ask. Each step succeeds only when the steps before
// it did; releasing ends the connection, also when a step threw.
class ServiceManager {
public:
    explicit ServiceManager(ServiceBackend& backend) : backend_(backend) {}
    ~ServiceManager();
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    bool Connect();
    bool OpenServiceByName(const std::string& name);
    // Both steps, as every caller does them.
    bool ConnectAndOpen(const std::string& name) { return Connect() && OpenServiceByName(name); }

    bool StopService();
    bool StartService() { return StartServiceWithArgs(0, {}); }
    // The service manager passes no start arguments to a service: only a start without them succeeds.
    bool StartServiceWithArgs(int count, const std::string& argument);
    std::optional<ServiceState> GetServiceStatus();
    bool ServiceRunning();

private:
    ServiceBackend& backend_;
    bool connected_ = false;
    std::optional<std::string> service_;
};

}  // namespace korvane
