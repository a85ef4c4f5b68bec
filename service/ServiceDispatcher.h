#pragma once

#include "ServiceEvents.h"
#include "ServiceNotifier.h"

namespace korvane::svc {

// The life of the running service: started, then paused and continued as asked, until a stop. A pause
// while paused and a continue while running change nothing and run no handler. The service manager
// hears "READY=1" once the service has started and takes its requests, "STOPPING=1" as a stop begins,
// and the paused state as the service's status text, from the pause until it continues.
void RunService(ServiceEvents& events, ControlSource& controls, ServiceNotifier& manager);

}  // namespace korvane::svc
