#pragma once

#include <netinet/in.h>

#include <string>

namespace korvane::oskelt {

// Host names and service names to IPv4 addresses and ports. The connection asks here only for what the
// system's own parsing cannot answer; tests give their own answers (a service name for a test peer's port).
class Resolver {
public:
    virtual ~Resolver() = default;
    // 0 and the first IPv4 address of the host, or a non-zero error code.
    virtual int LookupHost(const std::string& host, in_addr& address) = 0;
    // 0 and the port in network byte order, or a non-zero error code. A service is found by its name
    // only; `protocol` may be null for any protocol.
    virtual int LookupService(const std::string& service, const char* protocol, in_port_t& port) = 0;
};

// The system's host lookup and services database.
class SystemResolver : public Resolver {
public:
    int LookupHost(const std::string& host, in_addr& address) override;
    int LookupService(const std::string& service, const char* protocol, in_port_t& port) override;
};

}  // namespace korvane::oskelt
