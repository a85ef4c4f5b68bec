#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Activity.h"

namespace korvane::oskelt {

// Ends a run whose next step does not begin in time. It limits the gap between two steps, never the run
// as a whole: each announced step moves its deadline to one time-out after that step, so a long message
// whose lines keep arriving never ends the run.
//
// A step only notes its time: the watchdog's thread sleeps to the deadline and looks again, so the many
// steps of a long message cost no thread switches.
class Watchdog : public Activity {
public:
    // Called on the watchdog's own thread with the text of the step that stalled. The program's action
    // reports the time-out and ends the process; tests record it instead.
    using TimeoutAction = std::function<void(const std::string& stalledStep)>;

    Watchdog(int32_t timeoutSeconds, TimeoutAction onTimeout);
    ~Watchdog() override;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void SetActivity(std::string_view stepText) override;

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
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    std::string activity_;
    std::chrono::steady_clock::time_point lastStep_{};
    bool stopping_ = false;
    bool timedOut_ = false;
    std::thread thread_;
};

}  // namespace korvane::oskelt
