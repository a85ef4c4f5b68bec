/*
 * Builds a zero-filled Unix socket address from a path.
 */
#include "UnixSocketAddress.h"

#include <cstring>

namespace korvane {

std::optional<sockaddr_un> UnixSocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An empty path, a path with an embedded NUL, or one with no room left for the ending zero is
    // refused; the zero fill supplies that zero.
    if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != std::string::npos)
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

}  // namespace korvane
