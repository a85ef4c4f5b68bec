/*
 * Delivers one encoded record over a non-blocking Unix stream socket, either to one named socket
 * or to each socket in a channel folder that passes the listener name check. Deliver sorts each
 * attempt into delivered, missed or refused. The broadcast counts the deliveries and unlinks the
 * socket files whose connection was refused.
 */
#include "StopChannelSender.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "StopChannelFolder.h"
#include "UnixSocketAddress.h"

namespace korvane {

namespace {

// NobodyListens is kept apart from Missed because only a refused connection lets the broadcast
// remove a socket file; any other failure leaves the file in place.
enum class Delivery { Delivered, Missed, NobodyListens };

Delivery Deliver(const std::string& socketPath, const CopyDataRecord& record) {
    const auto address = UnixSocketAddress(socketPath);
    if (!address)
        return Delivery::Missed;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Delivery::Missed;
    // Non-blocking throughout: a full backlog or a full buffer fails at once instead of waiting.
    Delivery delivery = Delivery::Missed;
    // A non-blocking connect to a listener whose backlog is full fails with EAGAIN, not
    // ECONNREFUSED, so a busy Korvane counts as Missed and keeps its socket.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
        const std::string bytes = EncodeCopyData(record);
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        // Only a send that took every byte counts as delivered; a short write is treated like an
        // error.
        if (written == static_cast<ssize_t>(bytes.size()))
            delivery = Delivery::Delivered;
    } else if (errno == ECONNREFUSED) {
        delivery = Delivery::NobodyListens;
    }
    ::close(fd);
    return delivery;
}

std::vector<std::string> ListenerSockets(const std::string& folder) {
    std::vector<std::string> sockets;
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr)
        return sockets;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (!IsListenerSocketName(name))
            continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        // lstat does not follow links, so a symbolic link in the folder is never tried, even when
        // it points at a socket.
        if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            sockets.push_back(path);
    }
    ::closedir(entries);
    return sockets;
}

}  // namespace

bool SendCopyData(const std::string& socketPath, const CopyDataRecord& record) {
    return Deliver(socketPath, record) == Delivery::Delivered;
}

std::size_t SendToEveryMainWindow(const std::string& folder, const CopyDataRecord& record) {
    std::size_t reached = 0;
    for (const std::string& socket : ListenerSockets(folder)) {
        switch (Deliver(socket, record)) {
            case Delivery::Delivered:
                ++reached;
                break;
            case Delivery::NobodyListens:
                // A socket appears under this name only once it listens (see the receiver), so a refusal
                // means the Korvane that made it has ended.
                ::unlink(socket.c_str());
                break;
            case Delivery::Missed:
                break;
        }
    }
    return reached;
}

}  // namespace korvane
