/*
 * Supplies the one steady-clock implementation, created on first use by Steady and shared from
 * then on.
 */
#include "WatchdogClock.h"

namespace korvane::oskelt {
namespace {

class SteadyWatchdogClock final : public WatchdogClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, TimePoint deadline,
                   const bool& stopping) override {
        // The predicate sends a spurious wake back to waiting and returns at once if stopping was
        // already set.
        wake.wait_until(lock, deadline, [&stopping] { return stopping; });
    }
};

}  // namespace

WatchdogClock& WatchdogClock::Steady() {
    static SteadyWatchdogClock clock;
    return clock;
}

}  // namespace korvane::oskelt
