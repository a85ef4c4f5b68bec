#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ServiceBackend.h"
#include "ServiceEvents.h"
#include "ServiceNotifier.h"
#include "TKorvaneSVC.h"

namespace korvane::svc {

struct ApplicationContext {
    std::vector<std::string> arguments;  // without the program name
    std::string ownProgram;              // absolute path of the running service program
    bool startedByServiceManager = false;
    std::ostream* out = nullptr;         // success messages
    std::ostream* err = nullptr;         // failures
    ServiceNotifier* manager = nullptr;  // hears how a service run is doing
};

// What the service framework did for the service module: install or uninstall as the switches say and
// report the outcome in its own words, or run the service until it is stopped. `controls` is made only
// for a service run, before the service starts. Returns the exit status (0 when all went well).
int RunServiceApplication(const ApplicationContext& context, TKorvaneSVC& module, ServiceBackend& backend,
                          const std::function<std::unique_ptr<ControlSource>()>& controls);

}  // namespace korvane::svc
