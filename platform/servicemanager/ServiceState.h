#pragma once

#include <cstdint>

namespace korvane {

// The states a service reports, numbered as the program's callers have always compared them.
enum class ServiceState : std::uint32_t {
    Stopped = 1,
    StartPending = 2,
    StopPending = 3,
    Running = 4,
    ContinuePending = 5,
    PausePending = 6,
    Paused = 7,
};

// The service manager has no paused state of its own: the paused service says so in its status text.
inline constexpr const char* kPausedStatusText = "Paused";

}  // namespace korvane
