#pragma once

#include "ServiceEvents.h"

namespace korvane::svc {

// The life of the running service: started, then paused and continued as asked, until a stop. A pause
// while paused and a continue while running change nothing and run no handler.
void RunService(ServiceEvents& events, ControlSource& controls);

}  // namespace korvane::svc
