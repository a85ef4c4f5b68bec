#pragma once

#include <chrono>

#include "MessagePump.h"

namespace korvane {

// Runs the pending events of the user-interface thread's Qt event loop.
//
// Looking for pending events costs a system call over every socket the program watches, and some handlers
// call the pump once per line of a log entry, thousands of times a second. Events that arrived since the last
// look are run at the next call after `interval` has passed (or when the handler returns to the event loop):
// at every call point events may run, as the handlers expect, and none waits longer than that interval.
class QtMessagePump final : public MessagePump {
public:
    static constexpr std::chrono::microseconds kInterval{1000};

    explicit QtMessagePump(std::chrono::microseconds interval = kInterval) : interval_(interval) {}

    void run() override;

private:
    std::chrono::microseconds interval_;
    std::chrono::steady_clock::time_point lastLook_{};
};

}  // namespace korvane
