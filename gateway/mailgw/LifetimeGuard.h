#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

namespace korvane {

// The one rule by which the gateway frees its sessions, their sockets and itself: nothing is freed while a
// handler of its owner is on the stack.
//
// Every handler may let other events run (the data log's writer lets pending window messages run once per
// line), and an event run there may end the very session, or drop the very socket, whose signal is still
// being delivered further up the stack. So what is let go is freed neither at once nor by deleteLater,
// which a nested event loop may carry out while that signal is still on its way, but by a queued call that
// frees only when it finds no handler of the owner on the stack; the last handler to return queues it again.
class LifetimeGuard final {
public:
    // `owner` gives the queued calls their context: they die with it. `freeOwner` frees the owner, and with
    // it this guard.
    LifetimeGuard(QObject& owner, std::function<void()> freeOwner);
    ~LifetimeGuard();
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;

    // Every handler of the owner runs inside one, and so does whoever works with the owner from outside
    // while events may run.
    class Scope {
    public:
        explicit Scope(LifetimeGuard& guard);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LifetimeGuard& guard_;
    };

    // Takes an object whose signals no longer reach the owner and frees it once no handler is on the stack.
    void release(QObject* object);
    // Frees the owner once no handler is on the stack.
    void releaseOwner();
    // The owner's own owner is going away and may never run an event loop again: frees the owner at once
    // when no handler is on the stack, otherwise as releaseOwner. Returns whether it was freed.
    bool releaseOwnerNow();

    bool ownerReleased() const { return ownerReleased_; }

private:
    void leave();
    void queueReap();
    void reap();
    void freeReleased();
    void freeOwner();

    QObject& owner_;
    std::function<void()> freeOwner_;
    int depth_ = 0;
    bool ownerReleased_ = false;
    bool reapQueued_ = false;
    std::vector<QPointer<QObject>> released_;
};

}  // namespace korvane
