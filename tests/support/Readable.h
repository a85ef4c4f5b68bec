#pragma once

#include <chrono>

namespace korvane::test {

// Waits until the descriptor has something to read (or has reached its end) or the deadline passes;
// true in the first case. Signals that interrupt the wait do not end it.
bool WaitUntilReadable(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace korvane::test
