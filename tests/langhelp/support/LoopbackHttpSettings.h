#pragma once

#include <chrono>

#include "LanguagePackListing.h"

namespace korvane::test {

// The program's own settings for its web site, with time-outs that a server on loopback never comes near
// however busy the machine is: only a fault makes a test wait that long.
inline HttpSettings LoopbackHttpSettings() {
    HttpSettings settings = WebHttpSettings();
    settings.connectTimeout = std::chrono::minutes(2);
    settings.stallTimeout = std::chrono::minutes(2);
    return settings;
}

}  // namespace korvane::test
