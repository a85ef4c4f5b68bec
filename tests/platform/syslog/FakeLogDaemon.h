#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace korvane::test {

// A datagram socket at a path of the test's choosing, standing in for the log daemon's /dev/log.
class FakeLogDaemon {
public:
    explicit FakeLogDaemon(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Reports are sent before they are asked for, so only a fault waits this long.
        timeval wait{120, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~FakeLogDaemon() { ::close(fd_); }
    FakeLogDaemon(const FakeLogDaemon&) = delete;
    FakeLogDaemon& operator=(const FakeLogDaemon&) = delete;

    bool bound() const { return bound_; }
    // The next datagram, or empty when none came within two minutes.
    std::string Next() const {
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

}  // namespace korvane::test
