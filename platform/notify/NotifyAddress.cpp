#include "NotifyAddress.h"

#include <cstddef>
#include <cstring>

namespace korvane {

std::optional<NotifyAddress> NotifyAddressOf(const std::string& text) {
    NotifyAddress result;
    result.address.sun_family = AF_UNIX;
    const bool abstract = !text.empty() && text.front() == '@';
    if (text.size() < 2 || (!abstract && text.front() != '/') ||
        text.size() >= sizeof result.address.sun_path || text.find('\0') != std::string::npos)
        return std::nullopt;
    std::memcpy(result.address.sun_path, text.data(), text.size());
    // An abstract name starts with a zero byte and is exactly as long as given, with no end mark.
    if (abstract)
        result.address.sun_path[0] = '\0';
    result.length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + (abstract ? 0 : 1));
    return result;
}

}  // namespace korvane
