#pragma once

#include <signal.h>

#include "ServiceEvents.h"

namespace korvane::svc {

// The service manager's requests as signals: SIGTERM stops (the service manager sends it on a stop and
// when the session or the system shuts down), SIGINT too; SIGUSR1 pauses, SIGUSR2 continues. The
// signals are blocked from construction on and taken one at a time, so a request that arrives while a
// handler runs waits for it instead of cutting it short. They stay blocked to the end of the process: a
// second stop request must not end it before its last "stop" is sent. Construct it before any other
// thread exists.
class SignalControlSource final : public ControlSource {
public:
    SignalControlSource();

    ControlRequest next() override;

private:
    sigset_t signals_{};
};

}  // namespace korvane::svc
