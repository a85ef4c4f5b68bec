#pragma once

#include <string>

namespace korvane {

// Asked by every gateway for every new connection, with the peer's dotted IPv4 address.
class ClientAdmission {
public:
    virtual ~ClientAdmission() = default;
    // True admits the client.
    virtual bool CheckIP(const std::string& ip) = 0;
};

}  // namespace korvane
