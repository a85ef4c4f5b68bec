#pragma once

#include <chrono>

namespace korvane {

// How long a gateway's sessions wait for peers that may never answer.
struct GatewayTimings {
    // Looking up the real server's name, and then each of its addresses.
    std::chrono::milliseconds connect{30000};
    // A session whose mail program has gone or ended its stream, or which is closing that connection, is cut
    // when neither of its connections has moved for this long.
    std::chrono::milliseconds linger{30000};
};

}  // namespace korvane
