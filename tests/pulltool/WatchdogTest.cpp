#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Watchdog.h"
#include "WatchdogClock.h"

namespace korvane::oskelt {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using TimePoint = WatchdogClock::TimePoint;
using Duration = WatchdogClock::Duration;

// The longest the test waits for the watchdog's thread to reach its next wait or its action. Nothing but
// starting a thread stands in the way, so only a broken watchdog needs more than a moment, however busy the
// machine; it stays inside the test's own time limit so that the failure says what was awaited.
constexpr auto kPatience = 1min;

long long Ms(Duration d) {
    return std::chrono::duration_cast<milliseconds>(d).count();
}

// Time that moves only when the test moves it, and only while the watchdog's thread is blocked on it: all
// that the watchdog does up to a moment has been done before the test sees that moment pass. It also
// records the time-out in place of ending the process.
class VirtualTime : public WatchdogClock {
public:
    static constexpr TimePoint kStart{std::chrono::hours(1)};

    struct Firing {
        std::string step;
        Duration after;  // since kStart
    };

    TimePoint now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    void WaitUntil(std::unique_lock<std::mutex>& watchdogLock, std::condition_variable& wake,
                   TimePoint deadline, const bool& stopping) override {
        {
            std::lock_guard lock(mutex_);
            waiter_ = Waiter{watchdogLock.mutex(), &wake, deadline};
            changed_.notify_all();
        }
        wake.wait(watchdogLock, [&] { return stopping || now() >= deadline; });
        std::lock_guard lock(mutex_);
        waiter_.reset();
    }

    Watchdog::TimeoutAction Action() {
        return [this](const std::string& stalled) {
            std::lock_guard lock(mutex_);
            firings_.push_back({stalled, now_ - kStart});
            changed_.notify_all();
        };
    }

    // Moves the time to `until` the way a steady clock would pass it: up to each of the watchdog's
    // deadlines in turn, waking it there. Returns with the watchdog blocked on a deadline past `until`, or
    // once it has acted.
    void RunUntil(TimePoint until) {
        for (;;) {
            const std::optional<TimePoint> deadline = NextDeadline();
            if (!deadline)
                return;
            if (*deadline > until) {
                AdvanceTo(until);
                return;
            }
            AdvanceTo(*deadline);
        }
    }

    Duration elapsed() {
        std::lock_guard lock(mutex_);
        return now_ - kStart;
    }
    std::vector<Firing> firings() {
        std::lock_guard lock(mutex_);
        return firings_;
    }
    bool waitedOn() {
        std::lock_guard lock(mutex_);
        return waiter_.has_value();
    }

    // Moves the time at once, as a machine that slept through the watchdog's deadlines would.
    void AdvanceTo(TimePoint to) {
        std::optional<Waiter> woken;
        {
            std::lock_guard lock(mutex_);
            if (to < now_)
                ADD_FAILURE() << "the test moved the time back";
            now_ = to;
            if (waiter_ && to >= waiter_->deadline)
                woken.swap(waiter_);
        }
        // Under the watchdog's lock, so that the wake cannot fall between its look at the time and its wait.
        if (woken) {
            std::lock_guard lock(*woken->mutex);
            woken->wake->notify_all();
        }
    }

private:
    struct Waiter {
        std::mutex* mutex;
        std::condition_variable* wake;
        TimePoint deadline;
    };

    // The deadline the watchdog's thread waits for, or nothing once it has acted.
    std::optional<TimePoint> NextDeadline() {
        std::unique_lock lock(mutex_);
        if (stuck_)
            return {};
        if (!changed_.wait_for(lock, kPatience, [this] { return waiter_ || !firings_.empty(); })) {
            stuck_ = true;
            ADD_FAILURE() << "the watchdog's thread neither waited on the clock nor acted, "
                          << Ms(now_ - kStart) << " ms into the run";
            return {};
        }
        if (!firings_.empty())
            return {};
        return waiter_->deadline;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    TimePoint now_ = kStart;
    std::optional<Waiter> waiter_;
    std::vector<Firing> firings_;
    bool stuck_ = false;
};

constexpr int32_t kTimeoutSeconds = 16;
constexpr Duration kTimeout = 16s;
constexpr Duration kLook = kTimeout / 16;  // how often the watchdog looks at the step count

// A step announced this long into the run; kBeforeStart: announced before the watchdog started.
struct Step {
    milliseconds at;
    const char* text;
};
constexpr milliseconds kBeforeStart = -1ms;

struct StallCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

class StallTable : public testing::TestWithParam<StallCase> {};

// The last step stalls: the run ends naming it, never before one whole time-out has passed since it began,
// and at most one look later (the look that sees it) plus one whole time-out.
TEST_P(StallTable, EndsTheRunNamingTheStalledStepOneTimeoutAfterIt) {
    VirtualTime time;
    Watchdog watchdog(kTimeoutSeconds, time.Action(), time);
    for (const Step& step : GetParam().steps) {
        if (step.at == kBeforeStart)
            watchdog.SetActivity(step.text);
    }
    watchdog.Start();
    for (const Step& step : GetParam().steps) {
        if (step.at == kBeforeStart)
            continue;
        time.RunUntil(VirtualTime::kStart + step.at);
        ASSERT_TRUE(time.firings().empty()) << "ended " << Ms(time.elapsed()) << " ms into the run, before \""
                                            << step.text << "\" was announced";
        watchdog.SetActivity(step.text);
    }
    const Step& last = GetParam().steps.back();
    const Duration lastAt = std::max<Duration>(last.at, 0ms);
    time.RunUntil(VirtualTime::kStart + lastAt + 3 * kTimeout);
    watchdog.Stop();

    const std::vector<VirtualTime::Firing> firings = time.firings();
    ASSERT_EQ(1u, firings.size()) << "the run did not end once within three time-outs of the last step";
    EXPECT_EQ(last.text, firings[0].step);
    EXPECT_GE(Ms(firings[0].after), Ms(lastAt + kTimeout)) << "ended before the time-out";
    EXPECT_LE(Ms(firings[0].after), Ms(lastAt + kLook + kTimeout))
        << "ended later than the look that saw the step and a whole time-out after it";
    EXPECT_TRUE(watchdog.timedOut());
}

const StallCase kStalls[] = {
    // A step announced before the start counts from the start.
    {"AnnouncedBeforeTheStart", {{kBeforeStart, "getting local host name"}}},
    // The watchdog already waits for its first look: the step is seen there.
    {"AnnouncedAtTheStart",
     {{kBeforeStart, "getting local host name"}, {0ms, "waiting for response from pop server"}}},
    // The time-out runs from the look that sees the step, which is later than the step itself.
    {"AnnouncedBetweenTwoLooks",
     {{2500ms, "sending DATA to smtp server"}, {7250ms, "sending msg header to smtp server"}}},
    {"AnnouncedJustAfterALook", {{3000ms, "sending QUIT to smtp server"}}},
    {"SeveralWithinOneLook",
     {{5100ms, "reading line of message from pop server"},
      {5200ms, "sending line of message to smtp server"},
      {5300ms, "sending end of message to smtp server"}}},
};

INSTANTIATE_TEST_SUITE_P(Watchdog, StallTable, testing::ValuesIn(kStalls),
                         [](const testing::TestParamInfo<StallCase>& info) { return info.param.name; });

struct TimeoutCase {
    const char* name;
    int32_t seconds;
    milliseconds timeout;
};

void PrintTo(const TimeoutCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeoutTable : public testing::TestWithParam<TimeoutCase> {};

// The time-out is the seconds times 1000 in 32-bit unsigned arithmetic, as the tool always computed it.
TEST_P(TimeoutTable, AStallFromTheStartEndsTheRunAfterTheTimeout) {
    const milliseconds timeout = GetParam().timeout;
    VirtualTime time;
    Watchdog watchdog(GetParam().seconds, time.Action(), time);
    watchdog.SetActivity("connecting to pop server");
    watchdog.Start();
    time.RunUntil(VirtualTime::kStart + 3 * timeout + 1s);
    watchdog.Stop();

    const std::vector<VirtualTime::Firing> firings = time.firings();
    ASSERT_EQ(1u, firings.size()) << "the run did not end once within three time-outs";
    EXPECT_EQ("connecting to pop server", firings[0].step);
    EXPECT_GE(Ms(firings[0].after), timeout.count()) << "ended before the time-out";
    EXPECT_LE(Ms(firings[0].after), (timeout + std::max<milliseconds>(timeout / 16, 1ms)).count())
        << "ended later than a look after the time-out";
}

const TimeoutCase kTimeouts[] = {
    {"OneSecond", 1, 1000ms},
    // Ends at once, before the watchdog's first wait.
    {"Zero", 0, 0ms},
    // A negative time-out gives a very long one rather than none.
    {"MinusOneIsAlmostFiftyDays", -1, milliseconds(UINT32_MAX - 999u)},
    {"BeyondFiftyDaysWraps", 4294968, 704ms},
};

INSTANTIATE_TEST_SUITE_P(Watchdog, TimeoutTable, testing::ValuesIn(kTimeouts),
                         [](const testing::TestParamInfo<TimeoutCase>& info) { return info.param.name; });

TEST(Watchdog, StepsArrivingSteadilyNeverEndTheRun) {
    VirtualTime time;
    Watchdog watchdog(kTimeoutSeconds, time.Action(), time);
    watchdog.Start();
    // Ten time-outs of steps, each gap a hair inside the time-out: the run as a whole has no limit.
    constexpr Duration gap = kTimeout - 1ms;
    TimePoint at = VirtualTime::kStart;
    for (int i = 0; i < 10; ++i) {
        at += gap;
        time.RunUntil(at);
        ASSERT_TRUE(time.firings().empty())
            << "ended " << Ms(time.elapsed()) << " ms into the run, before step " << i << " was announced";
        watchdog.SetActivity(i % 2 ? "sending line of message to smtp server"
                                   : "reading line of message from pop server");
    }
    // It was watching all along: a stall after the last step still ends the run.
    time.RunUntil(at + 3 * kTimeout);
    watchdog.Stop();
    const std::vector<VirtualTime::Firing> firings = time.firings();
    ASSERT_EQ(1u, firings.size()) << "the stall after the steady steps did not end the run once";
    EXPECT_EQ("sending line of message to smtp server", firings[0].step);
}

// How the run ends normally: the program stops the watchdog, and destroys it when a run is abandoned.
enum class Ending { kStop, kDestruction };

void PrintTo(Ending ending, std::ostream* os) {
    *os << (ending == Ending::kStop ? "Stop" : "Destruction");
}

class EndingTable : public testing::TestWithParam<Ending> {};

TEST_P(EndingTable, BeforeTheTimeoutEndsTheWatchdogQuietly) {
    VirtualTime time;
    auto watchdog = std::make_unique<Watchdog>(kTimeoutSeconds, time.Action(), time);
    watchdog->SetActivity("sending QUIT to pop server");
    watchdog->Start();
    time.RunUntil(VirtualTime::kStart + kTimeout - 1ms);
    ASSERT_TRUE(time.firings().empty()) << "ended before the time-out";
    ASSERT_TRUE(time.waitedOn()) << "the watchdog's thread is not waiting on its time-out";

    // Either way the watchdog's thread has left by the time the call returns: whatever it did is done.
    if (GetParam() == Ending::kStop) {
        watchdog->Stop();
        EXPECT_FALSE(watchdog->timedOut());
    } else {
        watchdog.reset();
    }
    EXPECT_TRUE(time.firings().empty()) << "ending the run fired the time-out";
    EXPECT_FALSE(time.waitedOn()) << "the watchdog's thread still waits on the clock";
    time.AdvanceTo(VirtualTime::kStart + 10 * kTimeout);
    EXPECT_TRUE(time.firings().empty());
}

INSTANTIATE_TEST_SUITE_P(Watchdog, EndingTable, testing::Values(Ending::kStop, Ending::kDestruction),
                         [](const testing::TestParamInfo<Ending>& info) {
                             return info.param == Ending::kStop ? "Stop" : "Destruction";
                         });

}  // namespace
}  // namespace korvane::oskelt
