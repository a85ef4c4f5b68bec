#pragma once

#include <functional>

namespace korvane {

// Lets the window messages that are waiting run (timers, socket events, tray and menu commands) in the
// middle of a long handler. The program calls it at fixed points only, so that re-entry happens where
// the handlers expect it and nowhere else.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    virtual void run() = 0;
};

// For code that runs without an event loop (tools, tests that do not care).
class NullMessagePump final : public MessagePump {
public:
    void run() override {}
};

// For tests: counts the calls and runs an optional action at each, to play a handler that re-enters.
class RecordingMessagePump final : public MessagePump {
public:
    void run() override {
        ++calls;
        if (action) action();
    }
    int calls = 0;
    std::function<void()> action;
};

}  // namespace korvane
