/*
 * One thread polls a step counter that SetActivity bumps and calls the time-out action once no new
 * step has been counted for a whole time-out. Start launches the thread, and Stop sets a flag
 * under the mutex and wakes it. The destructor calls Stop, so the thread is joined before the
 * members it reads go away.
 */
#include "Watchdog.h"

#include <algorithm>

namespace korvane::oskelt {

Watchdog::Watchdog(int32_t timeoutSeconds, TimeoutAction onTimeout, WatchdogClock& clock)
    : timeout_(static_cast<uint32_t>(timeoutSeconds) * 1000u),
      onTimeout_(std::move(onTimeout)),
      clock_(clock) {}

Watchdog::~Watchdog() {
    Stop();
}

void Watchdog::SetActivity(const char* stepText) {
    activity_.store(stepText, std::memory_order_relaxed);
    // A plain load and store is enough with a single writer; the release store makes the text
    // stored above visible to Run's acquire load.
    steps_.store(steps_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

bool Watchdog::timedOut() const {
    std::lock_guard lock(mutex_);
    return timedOut_;
}

void Watchdog::Start() {
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
}

void Watchdog::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_one();
    // Stop called on the watchdog's own thread, for instance from the action, must not join that
    // thread itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void Watchdog::Run() {
    using Duration = WatchdogClock::Duration;
    using TimePoint = WatchdogClock::TimePoint;
    // 10000 ms gives looks every 625 ms; the 1 ms floor keeps a tiny time-out from spinning.
    const Duration look = std::max<Duration>(timeout_ / 16, std::chrono::milliseconds(1));
    // A step announced before the watchdog started counts from its start.
    TimePoint lastSeen = clock_.now();
    uint64_t seen = steps_.load(std::memory_order_acquire);
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_)
            return;
        const TimePoint now = clock_.now();
        if (const uint64_t steps = steps_.load(std::memory_order_acquire); steps != seen) {
            seen = steps;
            lastSeen = now;
        }
        const Duration quiet = now - lastSeen;
        if (quiet >= timeout_)
            break;
        // Waits until the next look or the exact deadline, whichever is sooner: 9800 ms quiet of
        // 10000 waits 200 ms.
        clock_.WaitUntil(lock, stop_, now + std::min<Duration>(look, timeout_ - quiet), stopping_);
    }
    timedOut_ = true;
    const std::string stalled = activity_.load(std::memory_order_relaxed);
    // Unlocked before the action, so an action that calls timedOut or Stop does not block on the
    // mutex.
    lock.unlock();
    onTimeout_(stalled);
}

}  // namespace korvane::oskelt
