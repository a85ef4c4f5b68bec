/*
 * Sets up networking for end-to-end tests in a private Linux network namespace.
 * EnterPrivateNetwork moves the caller into a new namespace and brings its loopback up.
 * AddLoopbackAddress6 adds an IPv6 address to the loopback and waits until the kernel announces
 * that address's local route, so a listener can bind to it afterwards. Both return an empty string
 * on success and a message on failure, and the address lands in the private namespace only when
 * EnterPrivateNetwork ran first.
 */
#include "PrivateNetwork.h"

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "Patience.h"

namespace korvane::test {

namespace {

// Whether the route message `header` is the local route of `address`.
bool IsLocalRouteOf(const nlmsghdr* header, const in6_addr& address) {
    // Only route additions count; other routing messages in the same batch are skipped.
    if (header->nlmsg_type != RTM_NEWROUTE)
        return false;
    const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(header));
    // The local route of one address is an IPv6 host route (/128) of type RTN_LOCAL.
    if (route->rtm_family != AF_INET6 || route->rtm_type != RTN_LOCAL || route->rtm_dst_len != 128)
        return false;
    // Walks the attributes after the rtmsg header; RTA_OK stops at a truncated attribute, so a
    // malformed message yields false instead of a read past it.
    int length = static_cast<int>(RTM_PAYLOAD(header));
    for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_DST && RTA_PAYLOAD(attribute) == sizeof address &&
            std::memcmp(RTA_DATA(attribute), &address, sizeof address) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string EnterPrivateNetwork() {
    // unshare of the network namespace needs administrative rights, hence the message about root.
    if (::unshare(CLONE_NEWNET) != 0) {
        return std::string("cannot make a private network namespace (") + std::strerror(errno) +
               "): end-to-end tests with real servers need root";
    }
    // The new namespace has only a loopback that is down; any socket serves as a handle for the
    // interface ioctls.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "no socket in the private network namespace";
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // Reads the current flags first, so setting IFF_UP and IFF_RUNNING keeps the rest.
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (!up)
        return std::string("cannot bring up loopback in the private namespace: ") + std::strerror(error);
    return {};
}

std::string AddLoopbackAddress6(const std::string& address, int prefixLength) {
    in6_addr wanted{};
    if (::inet_pton(AF_INET6, address.c_str(), &wanted) != 1)
        return "no IPv6 address: " + address;
    // Listening before the address is added, so the route's announcement cannot come before the listener.
    const int routes = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (routes < 0)
        return std::string("no routing socket: ") + std::strerror(errno);
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    // RTMGRP_IPV6_ROUTE subscribes this socket to IPv6 route changes in the current namespace.
    local.nl_groups = RTMGRP_IPV6_ROUTE;
    if (::bind(routes, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        ::close(routes);
        return std::string("cannot listen for routes: ") + std::strerror(error);
    }
    // nodad skips duplicate address detection, so the address is usable at once rather than
    // tentative; ip's error output is discarded.
    const std::string command =
        "ip -6 addr add " + address + "/" + std::to_string(prefixLength) + " dev lo nodad 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        ::close(routes);
        return "the loopback interface takes no address " + address;
    }
    // One overall deadline; each poll is given only the time still left.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string why = "no route to " + address + " within the patience";
    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{routes, POLLIN, 0};
        // A poll time-out or a poll failure both end the wait with the patience message set above.
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t n = ::recv(routes, buffer, sizeof buffer, 0);
        // A signal interrupting recv only retries the read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = std::string("the routing socket failed: ") + std::strerror(errno);
            break;
        }
        // One recv can carry several netlink messages; NLMSG_OK and NLMSG_NEXT walk them and stop
        // at a truncated one, and routes for other addresses are skipped.
        int length = static_cast<int>(n);
        for (const auto* header = reinterpret_cast<const nlmsghdr*>(buffer); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (IsLocalRouteOf(header, wanted)) {
                ::close(routes);
                return {};
            }
        }
    }
    ::close(routes);
    return why;
}

}  // namespace korvane::test
