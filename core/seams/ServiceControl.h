#pragma once

namespace korvane {

// The service program as the main window controls it.
class ServiceControl {
public:
    virtual ~ServiceControl() = default;
    enum class State { Running, Stopped, NotInstalled };
    virtual State state() = 0;
    // Asks the service to stop when it can be reached; reports nothing.
    virtual void stopQuietly() = 0;
};

// Until the service program exists: it is never installed.
class NoService final : public ServiceControl {
public:
    State state() override { return State::NotInstalled; }
    void stopQuietly() override {}
};

}  // namespace korvane
