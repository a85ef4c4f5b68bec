/*
 * Binds a Unix datagram socket at a notification address and keeps every datagram that arrives, in
 * order, in heard_. next waits for one datagram before a deadline. waitFor keeps calling next and
 * splits each datagram into lines until one line equals the wanted state.
 */
#include "NotifyListener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "NotifyAddress.h"
#include "Readable.h"

namespace korvane::test {

NotifyListener::NotifyListener(std::string address) : address_(std::move(address)) {
    const auto where = NotifyAddressOf(address_);
    if (!where)
        throw std::runtime_error("not a notification socket address: " + address_);
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // errno is read before close, which could change it.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&where->address), where->length) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd_);
        throw std::runtime_error("cannot listen as the service manager on " + address_ + ": " + reason);
    }
}

NotifyListener::~NotifyListener() {
    ::close(fd_);
    // Only a path address leaves a file behind to remove. An abstract "@" name disappears with the
    // socket.
    if (!address_.empty() && address_.front() == '/')
        ::unlink(address_.c_str());
}

std::optional<std::string> NotifyListener::next(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (!WaitUntilReadable(fd_, deadline))
            return std::nullopt;
        char buffer[4096];
        const ssize_t size = ::recv(fd_, buffer, sizeof buffer, 0);
        // A failed recv goes back to waiting rather than giving up. A zero-length datagram is kept
        // as an empty report.
        if (size >= 0) {
            heard_.emplace_back(buffer, static_cast<std::size_t>(size));
            return heard_.back();
        }
    }
}

bool NotifyListener::waitFor(const std::string& state, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The time left is worked out again each round, so `limit` bounds the whole wait. Once the
    // deadline has passed, the poll gets a zero timeout and returns at once.
    while (const auto report = next(std::chrono::duration_cast<std::chrono::milliseconds>(
               deadline - std::chrono::steady_clock::now()))) {
        std::istringstream lines(*report);
        for (std::string line; std::getline(lines, line);) {
            if (line == state)
                return true;
        }
    }
    return false;
}

}  // namespace korvane::test
