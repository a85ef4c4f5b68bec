#pragma once

#include <deque>
#include <utility>

#include "BackgroundWork.h"

namespace korvane {

// For tests: a job waits until the test runs it; then it and what it hands back run on the test's
// thread, one after the other.
class FakeBackgroundWork final : public BackgroundWork {
public:
    void start(Job job) override { jobs.push_back(std::move(job)); }

    // Runs the jobs started so far and those that their results start, in order.
    void runAll() {
        while (!jobs.empty()) {
            Job job = std::move(jobs.front());
            jobs.pop_front();
            if (Done done = job())
                done();
        }
    }

    std::deque<Job> jobs;
};

}  // namespace korvane
