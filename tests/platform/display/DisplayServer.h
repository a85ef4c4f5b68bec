#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace korvane::test {

// A listening socket that plays a display server: it only has to take connections.
class DisplayServer {
public:
    // A Unix socket, in the abstract namespace when `abstract`.
    DisplayServer(const std::string& name, bool abstract) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listen(reinterpret_cast<const sockaddr*>(&address), length);
    }
    // A TCP port on loopback that the system picks.
    DisplayServer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listen(reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~DisplayServer() { ::close(fd_); }
    int port = 0;

private:
    void listen(const sockaddr* address, socklen_t length) {
        if (fd_ < 0 || ::bind(fd_, address, length) != 0 || ::listen(fd_, 4) != 0)
            throw std::runtime_error(std::string("cannot play a display server: ") + std::strerror(errno));
    }
    int fd_ = -1;
};

}  // namespace korvane::test
