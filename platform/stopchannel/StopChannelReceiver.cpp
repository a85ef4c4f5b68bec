#include "StopChannelReceiver.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "StopChannelFolder.h"
#include "UnixSocketAddress.h"

namespace korvane {

namespace {

// A peer of our own user could open connections without end; beyond this many unfinished ones, new
// connections are refused rather than letting them pile up in the program.
constexpr std::size_t kMaxOpenConnections = 16;
constexpr int kBacklog = 8;

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

StopChannelReceiver::StopChannelReceiver(const std::string& folder) {
    // Numbered within the process, so one process may listen more than once (the tests do).
    static std::atomic<unsigned> nextNumber{0};
    const std::string name = ListenerSocketName(::getpid(), nextNumber++);
    path_ = folder + "/" + name;
    // Made under a name that no sender addresses, and given its own name only once it listens: a sender
    // takes a socket that refuses connections for one left behind, and removes it.
    const std::string unready = folder + "/." + name;
    const auto address = UnixSocketAddress(unready);
    if (!address || !UnixSocketAddress(path_))
        throw std::system_error(ENAMETOOLONG, std::generic_category(), path_);
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listening_ < 0)
        ThrowErrno("socket");
    // Only a process of our own number that was killed while getting ready can have left one here.
    ::unlink(unready.c_str());
    struct stat info {};
    if (::bind(listening_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(unready.c_str(), 0600) != 0 || ::stat(unready.c_str(), &info) != 0 ||
        ::listen(listening_, kBacklog) != 0 || ::rename(unready.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::close(listening_);
        ::unlink(unready.c_str());
        throw std::system_error(error, std::generic_category(), path_);
    }
    inode_ = info.st_ino;
}

StopChannelReceiver::~StopChannelReceiver() {
    for (const auto& [fd, bytes] : connections_)
        ::close(fd);
    ::close(listening_);
    // Only the socket made here: the name is this Korvane's alone, but once it stopped listening a sender
    // may have taken it for one left behind and removed it, and the user may have put another file there.
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0 && info.st_ino == inode_ && S_ISSOCK(info.st_mode))
        ::unlink(path_.c_str());
}

std::vector<int> StopChannelReceiver::acceptWaiting() {
    std::vector<int> accepted;
    for (;;) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
        if (!known || !PeerMayCommand(peer.uid, ::geteuid()) || connections_.size() >= kMaxOpenConnections) {
            ::close(fd);
            continue;
        }
        connections_.emplace(fd, std::string());
        accepted.push_back(fd);
    }
    return accepted;
}

StopChannelReceiver::ReadOutcome StopChannelReceiver::readFrom(int connection) {
    ReadOutcome outcome;
    const auto found = connections_.find(connection);
    if (found == connections_.end()) {
        outcome.finished = true;
        return outcome;
    }
    std::string& bytes = found->second;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return outcome;
        if (got > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
        const DecodedCopyData decoded = DecodeCopyData(bytes);
        if (decoded.status == DecodeStatus::Complete)
            outcome.record = decoded.record;
        // A record, garbage, the peer's end or a failed read all end the connection.
        if (decoded.status != DecodeStatus::Incomplete || got <= 0) {
            forget(connection);
            outcome.finished = true;
            return outcome;
        }
    }
}

std::optional<CopyDataRecord> StopChannelReceiver::waitForRecord(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::vector<pollfd> watched{{listening_, POLLIN, 0}};
        for (const auto& [fd, bytes] : connections_)
            watched.push_back({fd, POLLIN, 0});
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
            return std::nullopt;
        if (watched[0].revents != 0)
            acceptWaiting();
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (watched[i].revents == 0)
                continue;
            ReadOutcome outcome = readFrom(watched[i].fd);
            if (outcome.record)
                return outcome.record;
        }
    }
}

void StopChannelReceiver::forget(int connection) {
    ::close(connection);
    connections_.erase(connection);
}

}  // namespace korvane
