#include "QtMessagePump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Posts an event and says whether it has run.
struct Posted {
    Posted() {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { ran = true; }, Qt::QueuedConnection);
    }
    bool ran = false;
};

// Events pending at a call run, unless the pump looked less than its interval ago; then they run at the
// first call after the interval.
TEST(QtMessagePump, RunsPendingEventsAtMostOncePerInterval) {
    // An interval that no load can outlast between two calls in a row.
    QtMessagePump patient(10min);
    patient.run();
    Posted early;
    patient.run();
    EXPECT_FALSE(early.ran);

    // Time measured from before the look only grows with load, so it is never short of the interval.
    const auto interval = 200ms;
    QtMessagePump pump(interval);
    const auto beforeTheLook = std::chrono::steady_clock::now();
    pump.run();
    EXPECT_TRUE(early.ran);
    Posted late;
    while (!late.ran && std::chrono::steady_clock::now() - beforeTheLook < 2min)
        pump.run();
    ASSERT_TRUE(late.ran) << "no call ran the event once the interval had passed";
    EXPECT_GE(std::chrono::steady_clock::now() - beforeTheLook, interval);
}

TEST(QtMessagePump, WithoutAnIntervalEveryCallRunsThem) {
    QtMessagePump pump(0us);
    for (int i = 0; i < 3; ++i) {
        Posted event;
        pump.run();
        EXPECT_TRUE(event.ran) << i;
    }
}

}  // namespace
}  // namespace korvane
