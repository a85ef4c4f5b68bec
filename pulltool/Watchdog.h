#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Activity.h"
#include "WatchdogClock.h"

namespace korvane::oskelt {

// Ends a run whose next step does not begin in time. It limits the gap between two steps, never the run
// as a whole: each announced step moves its deadline to one time-out after that step, so a long message
// whose lines keep arriving never ends the run.
//
// A step only notes its text and counts itself, without a lock or a clock: the watchdog's thread looks at
// the count a few times per time-out, and a count that moved starts the time-out anew from that look. So
// the many steps of a long message cost next to nothing, and a stall is found at most a sixteenth of the
// time-out late, never early.
class Watchdog : public Activity {
public:
    // Called on the watchdog's own thread with the text of the step that stalled. The program's action
    // reports the time-out and ends the process; tests record it instead.
    using TimeoutAction = std::function<void(const std::string& stalledStep)>;

    // The clock outlives the watchdog; the program's is the steady clock.
    Watchdog(int32_t timeoutSeconds, TimeoutAction onTimeout, WatchdogClock& clock = WatchdogClock::Steady());
    ~Watchdog() override;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void SetActivity(const char* stepText) override;

    void Start();
    // The run ended normally: the thread leaves without acting.
    void Stop();
    bool timedOut() const;

private:
    void Run();

    // The wait is the seconds times 1000 in 32-bit unsigned arithmetic, as the tool always computed it:
    // a negative /t: gives a very long wait rather than none.
    const std::chrono::milliseconds timeout_;
    TimeoutAction onTimeout_;
    WatchdogClock& clock_;
    std::atomic<const char*> activity_{""};
    std::atomic<uint64_t> steps_{0};  // written by the run's thread only
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    bool timedOut_ = false;
    std::thread thread_;
};

}  // namespace korvane::oskelt
