#include "Watchdog.h"

#include <algorithm>

namespace korvane::oskelt {

Watchdog::Watchdog(int32_t timeoutSeconds, TimeoutAction onTimeout)
    : timeout_(static_cast<uint32_t>(timeoutSeconds) * 1000u), onTimeout_(std::move(onTimeout)) {}

Watchdog::~Watchdog() {
    Stop();
}

void Watchdog::SetActivity(std::string_view stepText) {
    std::lock_guard lock(mutex_);
    activity_.assign(stepText);
    lastStep_ = std::chrono::steady_clock::now();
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
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void Watchdog::Run() {
    std::unique_lock lock(mutex_);
    // A step announced before the watchdog started counts from its start.
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        const auto deadline = std::max(started, lastStep_) + timeout_;
        if (stopping_)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        stop_.wait_until(lock, deadline, [this] { return stopping_; });
    }
    timedOut_ = true;
    const std::string stalled = activity_;
    lock.unlock();
    onTimeout_(stalled);
}

}  // namespace korvane::oskelt
