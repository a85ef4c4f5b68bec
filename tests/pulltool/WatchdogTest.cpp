#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "Watchdog.h"

namespace korvane::oskelt {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Records the time-out instead of ending the process.
struct TimeoutRecord {
    std::mutex mutex;
    std::condition_variable fired;
    int count = 0;
    std::string step;
    Clock::time_point when;

    Watchdog::TimeoutAction Action() {
        return [this](const std::string& stalled) {
            std::lock_guard lock(mutex);
            ++count;
            step = stalled;
            when = Clock::now();
            fired.notify_all();
        };
    }
    bool WaitFired(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return fired.wait_for(lock, limit, [this] { return count > 0; });
    }
};

TEST(Watchdog, AStalledStepEndsTheRunNamingTheStep) {
    TimeoutRecord record;
    Watchdog watchdog(1, record.Action());
    watchdog.SetActivity("getting local host name");
    const Clock::time_point start = Clock::now();
    watchdog.Start();
    watchdog.SetActivity("waiting for response from pop server");
    ASSERT_TRUE(record.WaitFired(5s));
    EXPECT_EQ("waiting for response from pop server", record.step);
    const auto after = record.when - start;
    EXPECT_GE(after, 1s);
    EXPECT_LT(after, 3s);  // at most one pending step plus one whole wait
    EXPECT_TRUE(watchdog.timedOut());
}

TEST(Watchdog, StepsArrivingSteadilyNeverEndTheRun) {
    TimeoutRecord record;
    Watchdog watchdog(1, record.Action());
    watchdog.Start();
    // Four seconds of steps, each well inside the time-out: the run as a whole has no limit.
    for (int i = 0; i < 16; ++i) {
        watchdog.SetActivity(i % 2 ? "sending line of message to smtp server"
                                   : "reading line of message from pop server");
        std::this_thread::sleep_for(250ms);
    }
    EXPECT_EQ(0, record.count);
    watchdog.Stop();
    EXPECT_FALSE(record.WaitFired(1500ms));
    EXPECT_FALSE(watchdog.timedOut());
}

TEST(Watchdog, TheLastStepBeforeTheStallIsNamed) {
    TimeoutRecord record;
    Watchdog watchdog(1, record.Action());
    watchdog.Start();
    watchdog.SetActivity("sending DATA to smtp server");
    std::this_thread::sleep_for(300ms);
    watchdog.SetActivity("sending msg header to smtp server");
    ASSERT_TRUE(record.WaitFired(5s));
    EXPECT_EQ("sending msg header to smtp server", record.step);
    EXPECT_EQ(1, record.count);
}

TEST(Watchdog, ZeroTimeoutEndsAtTheFirstWaitWithoutAStep) {
    TimeoutRecord record;
    Watchdog watchdog(0, record.Action());
    watchdog.SetActivity("connecting to pop server");
    const Clock::time_point start = Clock::now();
    watchdog.Start();
    ASSERT_TRUE(record.WaitFired(2s));
    EXPECT_LT(record.when - start, 500ms);
    EXPECT_EQ("connecting to pop server", record.step);
}

TEST(Watchdog, StopBeforeTheTimeoutEndsQuietly) {
    TimeoutRecord record;
    {
        Watchdog watchdog(1, record.Action());
        watchdog.Start();
        watchdog.SetActivity("sending QUIT to pop server");
    }  // a normal end of the run destroys it
    EXPECT_FALSE(record.WaitFired(1500ms));
}

}  // namespace
}  // namespace korvane::oskelt
