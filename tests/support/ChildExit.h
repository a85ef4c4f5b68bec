#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace korvane::test {

// Waits for a child of this process to end and reaps it: its wait status (as waitpid gives it), or
// nothing when it is still running after `limit` (then it stays unreaped). Woken by the child's end
// itself, never by looking again and again.
std::optional<int> WaitForChildExit(pid_t pid, std::chrono::milliseconds limit);

}  // namespace korvane::test
