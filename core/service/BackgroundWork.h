#pragma once

#include <functional>

namespace korvane {

// Work that must not hold up the window: a job runs away from the window's thread, and what it hands
// back runs on the window's thread once the job is done, among the window's other events.
class BackgroundWork {
public:
    using Done = std::function<void()>;
    using Job = std::function<Done()>;

    virtual ~BackgroundWork() = default;
    // The job may use only what it owns or shares: the window may be gone before it ends. What it
    // hands back runs only while this object lives.
    virtual void start(Job job) = 0;
};

}  // namespace korvane
