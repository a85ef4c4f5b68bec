#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvane::oskelt {

// The time the watchdog's thread reads and waits on. The program uses the steady clock; tests a clock of
// their own that they move by hand, so that a stall of any length is seen at once and the same way on
// any machine. Only the watchdog's thread uses it: a step never reads the time.
class WatchdogClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    virtual ~WatchdogClock() = default;

    virtual TimePoint now() = 0;
    // Blocks the watchdog's thread, which holds `lock`, until `deadline` or until `stopping` is set. Whoever
    // sets `stopping` does so under that lock and then notifies `wake`. It may also return earlier: the
    // watchdog looks at the time again after every wait.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                           TimePoint deadline, const bool& stopping) = 0;

    // The steady clock and the condition variable's own timed wait; it keeps no state, so every watchdog
    // shares it.
    static WatchdogClock& Steady();
};

}  // namespace korvane::oskelt
