// The rule by which sessions and their sockets are freed: never while a handler of their owner is on the
// stack, however often a nested event loop runs meanwhile; soon after the last handler has returned.
#include "LifetimeGuard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

namespace korvane {
namespace {

// An owner as a session is one: it frees itself through its guard.
class Owner : public QObject {
public:
    LifetimeGuard guard{*this, [this] { delete this; }};
};

void RunNestedLoop() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(LifetimeGuard, NothingIsFreedWhileAHandlerRunsAndAllSoonAfter) {
    const struct {
        const char* name;
        bool releaseOwner;
    } cases[] = {{"a socket", false}, {"the owner with its socket", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = new Owner;
        QPointer<QObject> socket = new QObject(owner);
        QPointer<Owner> alive(owner);
        {
            LifetimeGuard::Scope outer(owner->guard);
            {
                LifetimeGuard::Scope inner(owner->guard);  // a handler entered from a nested loop
                owner->guard.release(socket);
                if (c.releaseOwner)
                    owner->guard.releaseOwner();
                RunNestedLoop();
            }
            RunNestedLoop();  // the inner handler has returned, the outer one has not
            EXPECT_FALSE(socket.isNull());
            EXPECT_FALSE(alive.isNull());
        }
        RunNestedLoop();
        EXPECT_TRUE(socket.isNull());
        EXPECT_EQ(alive.isNull(), c.releaseOwner);
        delete alive.data();
    }
}

// A handler entered after the release was queued, but before it ran, keeps everything until it returns.
TEST(LifetimeGuard, AHandlerEnteredBeforeTheQueuedFreeingDefersIt) {
    auto* owner = new Owner;
    QPointer<Owner> alive(owner);
    owner->guard.releaseOwner();
    {
        LifetimeGuard::Scope late(owner->guard);
        RunNestedLoop();
        EXPECT_FALSE(alive.isNull());
    }
    RunNestedLoop();
    EXPECT_TRUE(alive.isNull());
}

// When the program around it goes away there may be no further event loop: an idle owner goes at once.
TEST(LifetimeGuard, ReleaseNowFreesAtOnceOnlyWhenIdle) {
    auto* idle = new Owner;
    QPointer<Owner> idleAlive(idle);
    EXPECT_TRUE(idle->guard.releaseOwnerNow());
    EXPECT_TRUE(idleAlive.isNull());

    auto* busy = new Owner;
    QPointer<Owner> busyAlive(busy);
    {
        LifetimeGuard::Scope handler(busy->guard);
        EXPECT_FALSE(busy->guard.releaseOwnerNow());
        EXPECT_FALSE(busyAlive.isNull());
    }
    RunNestedLoop();
    EXPECT_TRUE(busyAlive.isNull());
}

}  // namespace
}  // namespace korvane
