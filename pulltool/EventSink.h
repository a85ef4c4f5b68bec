#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EventMessages.h"

namespace korvane::oskelt {

// Where event reports go. Reports may come from the main thread and from the watchdog's thread at once,
// so every implementation must be safe to call from both; a failed report is silent.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void LogEvent(EventType type, uint32_t id, const std::vector<std::string>& strings) = 0;
};

}  // namespace korvane::oskelt
