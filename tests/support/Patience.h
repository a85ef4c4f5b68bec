#pragma once

#include <chrono>

namespace korvane::test {

// How long a test waits for something the program is to do. Only a fault should ever reach it: a machine
// busy with other work may make anything slow for seconds, and a test that passes costs nothing for it.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::minutes(2);
inline constexpr int kPatienceMs = static_cast<int>(kPatience.count());

}  // namespace korvane::test
