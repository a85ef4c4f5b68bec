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
    QtMessagePump pump(200ms);
    pump.run();
    Posted early;
    pump.run();
    EXPECT_FALSE(early.ran);

    const auto start = std::chrono::steady_clock::now();
    while (!early.ran && std::chrono::steady_clock::now() - start < 10s)
        pump.run();
    EXPECT_TRUE(early.ran);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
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
