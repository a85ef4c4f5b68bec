#pragma once

#include "MessagePump.h"

namespace korvane {

// Runs the pending events of the user-interface thread's Qt event loop.
class QtMessagePump final : public MessagePump {
public:
    void run() override;
};

}  // namespace korvane
