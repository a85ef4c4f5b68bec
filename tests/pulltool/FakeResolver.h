#pragma once

#include <arpa/inet.h>

#include <map>
#include <string>

#include "Resolver.h"

namespace korvane::oskelt::test {

// Service names of test peers on loopback, and a count of host lookups. Host names still go to the system
// (so "localhost" works), unless a test names them here.
class FakeResolver : public Resolver {
public:
    FakeResolver& Service(const std::string& name, uint16_t port) {
        services_[name] = port;
        return *this;
    }
    FakeResolver& Host(const std::string& name, const std::string& dotted) {
        hosts_[name] = dotted;
        return *this;
    }

    int LookupHost(const std::string& host, in_addr& address) override {
        ++hostLookups;
        if (auto it = hosts_.find(host); it != hosts_.end()) {
            return ::inet_pton(AF_INET, it->second.c_str(), &address) == 1 ? 0 : -1;
        }
        return system_.LookupHost(host, address);
    }
    int LookupService(const std::string& service, const char* protocol, in_port_t& port) override {
        ++serviceLookups;
        if (auto it = services_.find(service); it != services_.end()) {
            port = htons(it->second);
            return 0;
        }
        return system_.LookupService(service, protocol, port);
    }

    int hostLookups = 0;
    int serviceLookups = 0;

private:
    std::map<std::string, uint16_t> services_;
    std::map<std::string, std::string> hosts_;
    SystemResolver system_;
};

}  // namespace korvane::oskelt::test
