/*
 * Polls one descriptor for input until a deadline, restarting after EINTR with the time still
 * left. A deadline already past becomes a zero timeout, so poll checks just once.
 */
#include "Readable.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace korvane::test {

bool WaitUntilReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

}  // namespace korvane::test
