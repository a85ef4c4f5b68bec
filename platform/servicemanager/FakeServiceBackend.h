/*
 * An in-memory ServiceBackend for tests. Every call first appends a text such as "start svc" to
 * `calls`, so a test can check the order of requests even when the call fails or throws. The
 * public fields set the behaviour: managerUp, startRefused and throwOnExists switch failures on,
 * `services` holds the seeded and resulting states, and openConnections counts successful connects
 * minus disconnects.
 */
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ServiceBackend.h"

namespace korvane {

// For tests: a service manager in memory that records every request. A request taken moves the
// service to its final state at once. One thread at a time may use it.
class FakeServiceBackend final : public ServiceBackend {
public:
    bool connect() override {
        calls.push_back("connect");
        // Only a connect that succeeds is counted.
        if (managerUp)
            ++openConnections;
        return managerUp;
    }
    // A test that pairs each successful connect with one disconnect ends with openConnections at
    // zero.
    void disconnect() override {
        calls.push_back("disconnect");
        --openConnections;
    }
    bool exists(const std::string& service) override {
        calls.push_back("exists " + service);
        // The call is recorded before the throw.
        if (throwOnExists)
            throw std::runtime_error("the service manager went away");
        return services.count(service) != 0;
    }
    bool start(const std::string& service) override {
        calls.push_back("start " + service);
        // An unknown or paused service is refused. Any other service, even one already running,
        // becomes Running at once.
        if (startRefused || services.count(service) == 0 || services[service] == ServiceState::Paused)
            return false;
        services[service] = ServiceState::Running;
        return true;
    }
    bool stop(const std::string& service) override {
        calls.push_back("stop " + service);
        // Any registered service becomes Stopped, whatever its state was.
        if (services.count(service) == 0)
            return false;
        services[service] = ServiceState::Stopped;
        return true;
    }
    // Unlike status, this answers even while managerUp is false.
    std::optional<ServiceState> state(const std::string& service) override {
        calls.push_back("state " + service);
        const auto found = services.find(service);
        if (found == services.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<ServiceStatus> status(const std::string& service) override {
        calls.push_back("status " + service);
        // Nothing only while the manager is down. An unknown service gives installed false with no
        // state.
        if (!managerUp)
            return std::nullopt;
        ServiceStatus status;
        const auto found = services.find(service);
        status.installed = found != services.end();
        if (status.installed)
            status.state = found->second;
        return status;
    }
    RegistrationResult registerService(const ServiceDefinition& definition) override {
        // The display name is neither recorded nor stored.
        calls.push_back("register " + definition.name + " " + definition.program);
        if (!managerUp)
            return {RegistrationResult::Outcome::ManagerUnreachable, "no service manager", {}};
        if (services.count(definition.name) != 0)
            return {RegistrationResult::Outcome::Failed, "exists already", {}};
        // A new registration starts Stopped; the default result is Done with empty error and note.
        services[definition.name] = ServiceState::Stopped;
        return {};
    }
    RegistrationResult deleteService(const std::string& service) override {
        calls.push_back("delete " + service);
        if (!managerUp)
            return {RegistrationResult::Outcome::ManagerUnreachable, "no service manager", {}};
        // erase returns the number removed, so 0 means the service was not registered.
        if (services.erase(service) == 0)
            return {RegistrationResult::Outcome::Failed, "not installed", {}};
        return {};
    }

    bool managerUp = true;
    bool startRefused = false;
    bool throwOnExists = false;
    std::map<std::string, ServiceState> services;  // the registered ones
    std::vector<std::string> calls;
    int openConnections = 0;
};

}  // namespace korvane
