#pragma once

namespace korvane::svc {

// What the service does when the service manager starts, stops, pauses or continues it.
class ServiceEvents {
public:
    virtual ~ServiceEvents() = default;
    virtual void ServiceStart() = 0;
    virtual void ServiceStop() = 0;
    virtual void ServicePause() = 0;
    virtual void ServiceContinue() = 0;
};

enum class ControlRequest { Stop, Pause, Continue };

// Where the requests of the service manager come from, one at a time.
class ControlSource {
public:
    virtual ~ControlSource() = default;
    // Waits for the next request.
    virtual ControlRequest next() = 0;
};

}  // namespace korvane::svc
