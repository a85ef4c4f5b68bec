/*
 * Sends each service-manager report as one Unix datagram to the address taken from the
 * environment, opening a new socket for every report.
 */
#include "NotifySocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "NotifyAddress.h"

namespace korvane {

NotifySocket NotifySocket::FromEnvironment() {
    const char* value = std::getenv("NOTIFY_SOCKET");
    NotifySocket socket(value != nullptr ? value : "");
    ::unsetenv("NOTIFY_SOCKET");
    return socket;
}

void NotifySocket::notify(const std::string& state) {
    send(state);
}

bool NotifySocket::send(const std::string& state) const {
    const auto address = NotifyAddressOf(address_);
    if (!address)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ssize_t sent = -1;
    // The send is retried when a signal interrupts it, and a short send counts as a failure.
    do {
        sent = ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&address->address), address->length);
    } while (sent < 0 && errno == EINTR);
    ::close(fd);
    return sent == static_cast<ssize_t>(state.size());
}

}  // namespace korvane
