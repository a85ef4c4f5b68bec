/*
 * Answers through the system: getaddrinfo for IPv4 hosts and getservbyname_r for services. Each
 * lookup returns 0 with its result set, or a non-zero code.
 */
#include "Resolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace korvane::oskelt {

int SystemResolver::LookupHost(const std::string& host, in_addr& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    // A success with an empty list becomes EAI_NONAME, so 0 always means the address was set.
    if (rc != 0 || found == nullptr)
        return rc != 0 ? rc : EAI_NONAME;
    // The AF_INET hint makes ai_addr a sockaddr_in; only the first entry is used.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return 0;
}

int SystemResolver::LookupService(const std::string& service, const char* protocol, in_port_t& port) {
    servent entry{};
    servent* found = nullptr;
    std::vector<char> scratch(4096);
    const int rc =
        ::getservbyname_r(service.c_str(), protocol, &entry, scratch.data(), scratch.size(), &found);
    if (rc != 0 || found == nullptr)
        return rc != 0 ? rc : ENOENT;
    // s_port is already in network byte order and is kept as it is; the entry's strings lived in
    // the scratch buffer only.
    port = static_cast<in_port_t>(found->s_port);
    return 0;
}

}  // namespace korvane::oskelt
