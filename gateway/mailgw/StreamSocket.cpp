#include "StreamSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace korvane {

namespace {

// One read takes at most this much; more waiting makes the loop report the socket again.
constexpr std::size_t kReadSize = 64 * 1024;

void Configure(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    // What a handler writes goes out as one piece and should not wait for the peer's acknowledgement.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// The interface of an IPv6 scope, given by its number or by its name; 0 for none.
uint32_t ScopeIndex(const QString& scope) {
    if (scope.isEmpty())
        return 0;
    bool numeric = false;
    const uint index = scope.toUInt(&numeric);
    return numeric ? index : ::if_nametoindex(scope.toStdString().c_str());
}

std::string ErrorText(int error) {
    return std::system_category().message(error);
}

}  // namespace

StreamSocket::StreamSocket(QObject* parent) : QObject(parent) {}

StreamSocket::StreamSocket(qintptr descriptor, QObject* parent) : QObject(parent) {
    adopt(static_cast<int>(descriptor));
}

StreamSocket::~StreamSocket() {
    if (lookupId_ >= 0)
        QHostInfo::abortHostLookup(lookupId_);
    unwatch();
    if (fd_ >= 0)
        ::close(fd_);
}

// The connection is made: Connected, or Closing when a close was asked for while connecting.
void StreamSocket::adopt(int descriptor) {
    if (descriptor != fd_)
        watch(descriptor);
    state_ = closeWhenConnected_ ? State::Closing : State::Connected;
    Configure(fd_);
    writeNotifier_->setEnabled(bytesToWrite() > 0);
    setReading(reading_);
}

void StreamSocket::watch(int descriptor) {
    unwatch();
    fd_ = descriptor;
    readNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    readNotifier_->setEnabled(false);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &StreamSocket::readyRead);
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &StreamSocket::writable);
}

// A notifier may be delivering its own signal right now (the end of a stream is found while reading in
// answer to it): it is switched off and kept until the socket goes.
void StreamSocket::unwatch() {
    for (std::unique_ptr<QSocketNotifier>* notifier : {&readNotifier_, &writeNotifier_}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            retired_.push_back(std::move(*notifier));
        }
    }
}

// ---- Connecting -----------------------------------------------------------------------------------------

void StreamSocket::connectToHost(const std::string& host, int port) {
    if (state_ != State::Unconnected)
        return;
    state_ = State::Connecting;
    port_ = port;
    connectFailure_.clear();
    if (port < 1 || port > 65535) {
        fail("port " + std::to_string(port) + " is outside the range 1-65535");
        return;
    }
    const QString name = QString::fromStdString(host);
    if (!QHostAddress(name).isNull()) {
        addresses_ = {host};
        tryNextAddress();
        return;
    }
    startConnectTimer();
    lookupId_ = QHostInfo::lookupHost(name, this, &StreamSocket::lookedUp);
}

void StreamSocket::lookedUp(const QHostInfo& info) {
    lookupId_ = -1;
    if (state_ != State::Connecting)
        return;
    addresses_.clear();
    for (const QHostAddress& address : info.addresses())
        addresses_.push_back(address.toString().toStdString());
    if (addresses_.empty()) {
        fail(info.error() == QHostInfo::HostNotFound ? "host not found" : "host lookup failed");
        return;
    }
    tryNextAddress();
}

// Each address of the host in turn, as the lookup gave them, until one takes the connection.
void StreamSocket::tryNextAddress() {
    while (!addresses_.empty()) {
        const QHostAddress address(QString::fromStdString(addresses_.front()));
        addresses_.erase(addresses_.begin());
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            auto* in = reinterpret_cast<sockaddr_in*>(&storage);
            in->sin_family = AF_INET;
            in->sin_port = htons(static_cast<uint16_t>(port_));
            in->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof *in;
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(static_cast<uint16_t>(port_));
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
            in6->sin6_scope_id = ScopeIndex(address.scopeId());
            length = sizeof *in6;
        } else {
            continue;
        }
        const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            connectFailure_ = ErrorText(errno);
            continue;
        }
        // A connection made at once is taken up from the loop too, so connected() never comes from inside
        // this call.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0 || errno == EINPROGRESS) {
            watch(fd);
            writeNotifier_->setEnabled(true);  // writable once the connection is made or has failed
            startConnectTimer();
            return;
        }
        connectFailure_ = ErrorText(errno);
        ::close(fd);
    }
    if (connectFailure_.empty())
        connectFailure_ = "no address to connect to";
    close();
}

void StreamSocket::startConnectTimer() {
    if (connectTimer_ == nullptr) {
        connectTimer_ = new QTimer(this);
        connectTimer_->setSingleShot(true);
        connect(connectTimer_, &QTimer::timeout, this, &StreamSocket::connectTimedOut);
    }
    connectTimer_->start(connectTimeout_);
}

// A silent address would hold the connection for the system's own retries (minutes): the next one is tried.
void StreamSocket::connectTimedOut() {
    if (state_ != State::Connecting)
        return;
    if (lookupId_ >= 0) {
        fail("host lookup timed out");
        return;
    }
    connectFailure_ = ErrorText(ETIMEDOUT);
    unwatch();
    ::close(fd_);
    fd_ = -1;
    tryNextAddress();
}

void StreamSocket::fail(std::string reason) {
    connectFailure_ = std::move(reason);
    close();
}

void StreamSocket::writable() {
    if (state_ != State::Connecting) {
        sendPending();
        return;
    }
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
        connectFailure_ = ErrorText(error);
        unwatch();
        ::close(fd_);
        fd_ = -1;
        tryNextAddress();
        return;
    }
    connectTimer_->stop();
    connectFailure_.clear();
    adopt(fd_);
    emit connected();
    if (state_ != State::Unconnected)
        sendPending();
}

// ---- Reading and writing --------------------------------------------------------------------------------

std::string_view StreamSocket::read() {
    if (fd_ < 0 || inputEnded_ || (state_ != State::Connected && state_ != State::Closing))
        return {};
    in_.resize(kReadSize);
    for (;;) {
        const ssize_t n = ::recv(fd_, in_.data(), in_.size(), 0);
        if (n > 0) {
            return std::string_view(in_.data(), static_cast<std::size_t>(n));
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return {};
        if (n == 0) {
            endInput();
        } else {
            close();  // a failure: nothing more goes either way
        }
        return {};
    }
}

// The peer has ended its stream; it may still read what is written to it.
void StreamSocket::endInput() {
    inputEnded_ = true;
    setReading(reading_);
    if (writeFailed_) {
        close();
        return;
    }
    QMetaObject::invokeMethod(this, &StreamSocket::endOfInput, Qt::QueuedConnection);
}

void StreamSocket::write(std::string_view bytes) {
    if (bytes.empty() || state_ == State::Unconnected || writeFailed_)
        return;
    if (state_ == State::Connecting || bytesToWrite() > 0) {
        out_.append(bytes);
        return;  // goes out in order, after what waits
    }
    // Straight from the caller's bytes: only what the system does not take at once is kept.
    if (!sendNow(bytes)) {
        failWriting();
        return;
    }
    if (!bytes.empty()) {
        out_.assign(bytes);
        outSent_ = 0;
        writeNotifier_->setEnabled(true);
    }
}

std::size_t StreamSocket::bytesUnacknowledged() const {
    int unacknowledged = 0;
    if (fd_ < 0 || ::ioctl(fd_, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged < 0)
        return 0;
    return static_cast<std::size_t>(unacknowledged);
}

// Sends what the system takes without waiting and leaves the rest in `bytes`; false when the connection
// has failed.
bool StreamSocket::sendNow(std::string_view& bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            bytesSent_ += static_cast<std::uint64_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
}

void StreamSocket::sendPending() {
    const bool backlog = writeNotifier_ && writeNotifier_->isEnabled();
    std::string_view rest = std::string_view(out_).substr(outSent_);
    const bool alive = sendNow(rest);
    outSent_ = out_.size() - rest.size();
    if (!alive) {
        failWriting();
        return;
    }
    if (bytesToWrite() > 0) {
        if (outSent_ > out_.size() / 2) {
            out_.erase(0, outSent_);
            outSent_ = 0;
        }
        writeNotifier_->setEnabled(true);
        return;
    }
    out_.clear();
    outSent_ = 0;
    if (backlog)
        writeNotifier_->setEnabled(false);
    if (state_ == State::Closing) {
        finishClosing();
        return;
    }
    if (backlog)
        emit bytesWritten();
}

// The peer can take nothing more. What it sent before may still wait to be read (a last reply before it
// closed, the end of a message before its sender went): the stream is read to its end, unless the socket is
// closing anyway.
void StreamSocket::failWriting() {
    writeFailed_ = true;
    out_.clear();
    outSent_ = 0;
    writeNotifier_->setEnabled(false);
    if (inputEnded_ || state_ == State::Closing)
        close();
}

void StreamSocket::setReading(bool on) {
    reading_ = on;
    // While connecting the notifiers stay off: the connection's outcome is the write notifier's to tell.
    const bool open = (state_ == State::Connected || state_ == State::Closing) && !inputEnded_;
    const bool watchReading = on && open;
    if (readNotifier_ && readNotifier_->isEnabled() != watchReading)
        readNotifier_->setEnabled(watchReading);
}

// ---- Ends -----------------------------------------------------------------------------------------------

void StreamSocket::disconnectFromHost() {
    if (state_ == State::Unconnected || state_ == State::Closing)
        return;
    if (bytesToWrite() == 0 || writeFailed_) {
        finishClosing();
        return;
    }
    if (state_ == State::Connecting) {
        closeWhenConnected_ = true;  // what waits goes out first
        return;
    }
    state_ = State::Closing;
}

// Everything written has gone out. What the peer sent and nobody will read is taken off the connection first,
// as far as it has arrived: the system resets a connection closed over unread bytes, and the peer may then
// lose what was written to it last (a closing answer).
void StreamSocket::finishClosing() {
    int waiting = 0;
    if (fd_ >= 0 && !inputEnded_ && ::ioctl(fd_, FIONREAD, &waiting) == 0) {
        char sink[16 * 1024];
        while (waiting > 0) {
            const ssize_t n = ::recv(fd_, sink, std::min(sizeof sink, static_cast<std::size_t>(waiting)), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            waiting -= static_cast<int>(n);
        }
    }
    close();
}

void StreamSocket::abort() {
    if (state_ != State::Unconnected)
        close();
}

void StreamSocket::close() {
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    if (connectTimer_ != nullptr)
        connectTimer_->stop();
    unwatch();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    state_ = State::Unconnected;
    addresses_.clear();
    out_.clear();
    outSent_ = 0;
    if (disconnectQueued_)
        return;
    disconnectQueued_ = true;
    QMetaObject::invokeMethod(this, &StreamSocket::disconnected, Qt::QueuedConnection);
}

std::string StreamSocket::peerIPv4() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&storage), &length) != 0 ||
        storage.ss_family != AF_INET) {
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&storage)->sin_addr, text, sizeof text);
    return text;
}

}  // namespace korvane
