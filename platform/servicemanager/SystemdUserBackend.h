#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CapturedCommand.h"
#include "ServiceBackend.h"

namespace korvane {

// The user's own systemd service manager, reached through `systemctl --user`, one run per request.
// Starts and stops are queued without waiting for them (--no-block): the main window asks on its one
// thread, and the service being stopped sends its "stop" to that same thread.
class SystemdUserBackend final : public ServiceBackend {
public:
    struct Options {
        std::string systemctl = "systemctl";  // looked up on PATH unless it holds a slash
        std::string unitFolder;               // empty: the user's own unit folder
        std::chrono::milliseconds limit{30000};
    };

    SystemdUserBackend() : SystemdUserBackend(Options{}) {}
    explicit SystemdUserBackend(Options options);

    bool connect() override;
    bool exists(const std::string& service) override;
    bool start(const std::string& service) override;
    bool stop(const std::string& service) override;
    std::optional<ServiceState> state(const std::string& service) override;
    std::optional<ServiceStatus> status(const std::string& service) override;
    RegistrationResult registerService(const ServiceDefinition& definition) override;
    RegistrationResult deleteService(const std::string& service) override;

    // How systemd's ActiveState reads as a service state, with the paused service's own status text;
    // nothing for a value it does not know.
    static std::optional<ServiceState> StateFromActiveState(const std::string& activeState,
                                                            const std::string& statusText = {});

private:
    CommandResult systemctl(const std::vector<std::string>& arguments) const;
    bool succeeds(const std::vector<std::string>& arguments) const;
    // Properties of the service's unit (`names` separated by commas) by name, asked in one run; nothing
    // when systemctl failed.
    std::optional<std::map<std::string, std::string>> properties(const std::string& service,
                                                                 const std::string& names) const;
    // Asks again and says why when the manager does not answer, or nothing when it does.
    std::optional<RegistrationResult> unreachable() const;
    std::string unitFile(const std::string& service) const;

    Options options_;
};

}  // namespace korvane
