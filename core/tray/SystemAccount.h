#pragma once

namespace korvane {

// Whether this Korvane was started by the service program: then it starts hidden in the tray. The
// service program marks the environment of the Korvane it starts.
bool IsSystemAccount();

}  // namespace korvane
