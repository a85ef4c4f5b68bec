#include "StopChannelSender.h"

#include <sys/socket.h>
#include <unistd.h>

#include "UnixSocketAddress.h"

namespace korvane {

bool SendCopyData(const std::string& socketPath, const CopyDataRecord& record) {
    const auto address = UnixSocketAddress(socketPath);
    if (!address)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Non-blocking throughout: a full backlog or a full buffer fails at once instead of waiting.
    bool sent = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
        const std::string bytes = EncodeCopyData(record);
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        sent = written == static_cast<ssize_t>(bytes.size());
    }
    ::close(fd);
    return sent;
}

}  // namespace korvane
