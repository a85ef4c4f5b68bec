#pragma once

#include <string>
#include <vector>

namespace korvane::svc {

// The command-line switches of the service program: a word after "/" or "-", in any case, anywhere on
// the command line. Other arguments mean nothing.
struct ServiceSwitches {
    bool install = false;
    bool uninstall = false;
    bool silent = false;  // no message on success
};

ServiceSwitches ParseSwitches(const std::vector<std::string>& arguments);

enum class ServiceRun { Install, Uninstall, AsService };

// Installing wins over removing; without either the program runs as the service.
ServiceRun RunFor(const ServiceSwitches& switches);

}  // namespace korvane::svc
