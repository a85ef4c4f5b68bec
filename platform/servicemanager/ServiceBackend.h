#pragma once

#include <optional>
#include <string>

#include "ServiceState.h"

namespace korvane {

// What a service is registered from.
struct ServiceDefinition {
    std::string name;         // the service manager's key
    std::string displayName;  // shown in the service manager's lists
    std::string program;      // absolute path of the program the service runs
};

struct RegistrationResult {
    enum class Outcome { Done, ManagerUnreachable, Failed };
    Outcome outcome = Outcome::Done;
    std::string error;  // the service manager's or the system's own words when not Done
    std::string note;   // when Done, what the user should know of what could not be done with it
};

// What the settings page shows of the service, learnt in one question.
struct ServiceStatus {
    bool installed = false;
    std::optional<ServiceState> state;  // when installed; nothing for a state the manager did not name
};

// The service manager that runs the service program, reduced to what the program asks of it. Every
// operation answers at once; none waits for a service to reach a state. Operations may be asked from
// several threads at once.
class ServiceBackend {
public:
    virtual ~ServiceBackend() = default;

    // Whether the service manager answers.
    virtual bool connect() = 0;
    // The end of a connection that `connect` opened.
    virtual void disconnect() {}
    virtual bool exists(const std::string& service) = 0;
    // Ask for a start or a stop; true when the service manager took the request.
    virtual bool start(const std::string& service) = 0;
    virtual bool stop(const std::string& service) = 0;
    // Nothing when the state cannot be read.
    virtual std::optional<ServiceState> state(const std::string& service) = 0;
    // Whether the service is installed and its state, in one question; nothing when the manager does not
    // answer.
    virtual std::optional<ServiceStatus> status(const std::string& service) = 0;

    // Registration for starting with the system, as far as the user may have it, and its removal.
    // Neither starts or stops the service.
    virtual RegistrationResult registerService(const ServiceDefinition& definition) = 0;
    virtual RegistrationResult deleteService(const std::string& service) = 0;
};

}  // namespace korvane
