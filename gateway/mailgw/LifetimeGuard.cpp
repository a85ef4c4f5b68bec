#include "LifetimeGuard.h"

#include <utility>

namespace korvane {

LifetimeGuard::LifetimeGuard(QObject& owner, std::function<void()> freeOwner)
    : owner_(owner), freeOwner_(std::move(freeOwner)) {}

LifetimeGuard::~LifetimeGuard() {
    freeReleased();
}

LifetimeGuard::Scope::Scope(LifetimeGuard& guard) : guard_(guard) {
    ++guard_.depth_;
}

LifetimeGuard::Scope::~Scope() {
    guard_.leave();
}

void LifetimeGuard::leave() {
    if (--depth_ == 0 && (ownerReleased_ || !released_.empty()))
        queueReap();
}

void LifetimeGuard::release(QObject* object) {
    released_.emplace_back(object);
    if (depth_ == 0)
        queueReap();
}

void LifetimeGuard::releaseOwner() {
    ownerReleased_ = true;
    if (depth_ == 0)
        queueReap();
}

bool LifetimeGuard::releaseOwnerNow() {
    ownerReleased_ = true;
    if (depth_ > 0)
        return false;
    freeReleased();
    freeOwner();
    return true;
}

void LifetimeGuard::queueReap() {
    if (reapQueued_)
        return;
    reapQueued_ = true;
    QMetaObject::invokeMethod(
        &owner_, [this] { reap(); }, Qt::QueuedConnection);
}

// Runs from the event loop, possibly a nested one: a handler that has since been entered keeps everything,
// and queues the call again when it returns.
void LifetimeGuard::reap() {
    reapQueued_ = false;
    if (depth_ > 0)
        return;
    freeReleased();
    if (ownerReleased_)
        freeOwner();
}

void LifetimeGuard::freeOwner() {
    // The call frees this guard, so it must not run from the guard's own storage.
    const std::function<void()> free = std::move(freeOwner_);
    free();
}

void LifetimeGuard::freeReleased() {
    std::vector<QPointer<QObject>> released;
    released.swap(released_);
    for (const QPointer<QObject>& object : released)
        delete object.data();
}

}  // namespace korvane
