#include "Watchdog.h"

#include <chrono>

namespace korvane::oskelt {

Watchdog::Watchdog(int32_t timeoutSeconds, TimeoutAction onTimeout)
    : timeoutMilliseconds_(static_cast<uint32_t>(timeoutSeconds) * 1000u), onTimeout_(std::move(onTimeout)) {}

Watchdog::~Watchdog() {
    Stop();
}

void Watchdog::SetActivity(std::string_view stepText) {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
        activity_.assign(stepText);
    }
    wake_.notify_one();
}

std::string Watchdog::activity() const {
    std::lock_guard lock(mutex_);
    return activity_;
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
    wake_.notify_one();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void Watchdog::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool woken = wake_.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds_),
                                          [this] { return pending_ || stopping_; });
        if (stopping_)
            return;
        if (woken) {
            pending_ = false;
            continue;
        }
        timedOut_ = true;
        const std::string stalled = activity_;
        lock.unlock();
        onTimeout_(stalled);
        return;
    }
}

}  // namespace korvane::oskelt
