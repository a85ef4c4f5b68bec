#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <optional>
#include <string>

namespace korvane {

struct NotifyAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

// The socket address that $NOTIFY_SOCKET names: an absolute file path, or after "@" a name in the
// abstract namespace. Nothing for any other form or for one that does not fit.
std::optional<NotifyAddress> NotifyAddressOf(const std::string& text);

}  // namespace korvane
