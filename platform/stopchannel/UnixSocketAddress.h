#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <optional>
#include <string>

namespace korvane {

// The address of a socket file; nothing when the path does not fit the address (108 bytes with its end).
std::optional<sockaddr_un> UnixSocketAddress(const std::string& path);

}  // namespace korvane
