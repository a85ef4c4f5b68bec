#pragma once

#include <algorithm>
#include <chrono>

namespace korvane::bench {

template <typename Work>
double Seconds(Work work) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest of `rounds` runs of `work`, in seconds: the run that the machine disturbed least.
template <typename Work>
double FastestSeconds(int rounds, Work work) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round)
        best = std::min(best, Seconds(work));
    return best;
}

}  // namespace korvane::bench
