#include "PrivateNetwork.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane::test {

std::string EnterPrivateNetwork() {
    if (::unshare(CLONE_NEWNET) != 0) {
        return std::string("cannot make a private network namespace (") + std::strerror(errno) +
               "): end-to-end tests with real servers need root";
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "no socket in the private network namespace";
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    const int error = errno;
    ::close(fd);
    if (!up)
        return std::string("cannot bring up loopback in the private namespace: ") + std::strerror(error);
    return {};
}

}  // namespace korvane::test
