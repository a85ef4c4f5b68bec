#pragma once

namespace korvane {

// The service program as the main window controls it.
class ServiceControl {
public:
    virtual ~ServiceControl() = default;
    // Shows the service's state on the settings page when that page is the active one.
    virtual void PageControl1Change() = 0;
    // Asks the service to stop when it can be reached; reports nothing.
    virtual void stopQuietly() = 0;
};

}  // namespace korvane
