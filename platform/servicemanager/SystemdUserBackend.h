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
// Starts and stops are queued without waiting for them (--no-block). A user's manager runs only while
// its user is logged in, unless the login manager keeps it running ("lingering"): registering turns
// lingering on for the user, so the service starts with the system, and removing turns it off again
// where the registration turned it on.
class SystemdUserBackend final : public ServiceBackend {
public:
    struct Options {
        std::string systemctl = "systemctl";  // looked up on PATH unless it holds a slash
        std::string unitFolder;               // empty: the user's own unit folder
        std::chrono::milliseconds limit{30000};
        std::string loginctl = "loginctl";  // the login manager's tool, looked up as `systemctl` is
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
    CommandResult loginctl(const std::vector<std::string>& arguments) const;
    struct Lingering {
        bool turnedOnHere = false;  // it was off, as far as the login manager could tell, and is on now
        std::string note;           // why it could not be turned on
    };
    Lingering turnLingeringOn() const;
    // Turns lingering off; what went wrong, or nothing.
    std::string turnLingeringOff() const;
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
