#include "MailConnection.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace korvane::oskelt {

MailConnection::MailConnection(Resolver& resolver)
    : resolver_(resolver),
      reader_([this](char* into, std::size_t capacity) { return Receive(into, capacity); }) {
    // A failure here shows as a failed Connect on the invalid socket.
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

MailConnection::~MailConnection() {
    Shutdown();
    if (socket_ >= 0)
        ::close(socket_);
}

uint32_t MailConnection::ParseAddress(const std::string& text) {
    return ::inet_addr(text.c_str());
}

int MailConnection::Connect(const std::string& host, const std::string& service, const char* protocol) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    const uint32_t parsed = ParseAddress(host);
    if (parsed != INADDR_NONE) {
        address.sin_addr.s_addr = parsed;
    } else if (const int rc = resolver_.LookupHost(host, address.sin_addr); rc != 0) {
        return rc;
    }
    if (const int rc = resolver_.LookupService(service, protocol, address.sin_port); rc != 0)
        return rc;
    if (socket_ < 0)
        return EBADF;

    int rc;
    do {
        rc = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return errno != 0 ? errno : ECONNREFUSED;
    // Commands and replies alternate: a small command must not wait for the acknowledgement of the last.
    const int one = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    connected_ = true;
    return 0;
}

void MailConnection::Shutdown() {
    if (connected_)
        ::shutdown(socket_, SHUT_RDWR);
}

void MailConnection::StopSending() {
    sendFailed_ = true;
    queued_.clear();
}

void MailConnection::Abort() {
    StopSending();
    reader_.MarkEnded();
    Shutdown();
}

bool MailConnection::Flush() {
    if (sendFailed_)
        return false;
    std::string_view rest = queued_;
    while (!rest.empty()) {
        const ssize_t n = ::send(socket_, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            StopSending();
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    queued_.clear();
    return true;
}

bool MailConnection::Queue(std::string_view bytes) {
    return QueueWith([bytes](std::string& queue) { queue.append(bytes); });
}

bool MailConnection::Send(std::string_view bytes) {
    if (sendFailed_)
        return false;
    queued_.append(bytes);
    return Flush();
}

std::string MailConnection::Waiting() const {
    if (ended())
        return {};
    char waiting[256];
    ssize_t n;
    do {
        n = ::recv(socket_, waiting, sizeof waiting, MSG_PEEK | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n > 0 ? std::string(waiting, static_cast<std::size_t>(n)) : std::string();
}

bool MailConnection::AnyWaiting(std::span<const MailConnection* const> connections) {
    std::array<pollfd, 2> looks{};  // a run has two connections
    std::size_t count = 0;
    for (const MailConnection* connection : connections) {
        if (!connection->ended() && count < looks.size())
            looks[count++] = {connection->socket_, POLLIN, 0};
    }
    if (count == 0)
        return false;
    int ready;
    do {
        ready = ::poll(looks.data(), count, 0);
    } while (ready < 0 && errno == EINTR);
    // A peer's close also makes a socket readable; Waiting() tells that apart, off the common path.
    return ready > 0;
}

long MailConnection::Receive(char* into, std::size_t capacity) {
    if (beforeReceive_)
        beforeReceive_();
    // Once sending failed the peer is gone or cut off: what it said before still counts, but no more can
    // come that is worth a wait.
    const int flags = sendFailed_ ? MSG_DONTWAIT : 0;
    for (;;) {
        const ssize_t n = ::recv(socket_, into, capacity, flags);
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<long>(n);
    }
}

}  // namespace korvane::oskelt
