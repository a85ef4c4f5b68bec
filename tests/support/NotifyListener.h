#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Patience.h"

namespace korvane::test {

// Plays the service manager's notification socket: a datagram socket bound to `path` (or, for a
// "@name", to that name in the abstract namespace) whose address a service finds in $NOTIFY_SOCKET.
class NotifyListener {
public:
    explicit NotifyListener(std::string address);
    ~NotifyListener();
    NotifyListener(const NotifyListener&) = delete;
    NotifyListener& operator=(const NotifyListener&) = delete;

    const std::string& address() const { return address_; }
    // The next report, or nothing when none comes within `limit`.
    std::optional<std::string> next(std::chrono::milliseconds limit);
    // Waits for a report that holds the line `state`; true when one came within `limit`. Every report
    // read on the way is kept in `heard`.
    bool waitFor(const std::string& state, std::chrono::milliseconds limit = kPatience);
    const std::vector<std::string>& heard() const { return heard_; }

private:
    std::string address_;
    int fd_ = -1;
    std::vector<std::string> heard_;
};

}  // namespace korvane::test
