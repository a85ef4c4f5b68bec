#pragma once

#include <string>

namespace korvane {

// Where a service tells its service manager how it is doing. A report is one or more "NAME=value"
// lines (for example "READY=1", "STOPPING=1", "STATUS=paused"); the manager acts on them, nothing comes
// back. Reports never fail the service: a manager that does not listen simply hears nothing.
class ServiceNotifier {
public:
    virtual ~ServiceNotifier() = default;
    virtual void notify(const std::string& state) = 0;
};

}  // namespace korvane
