#include "TMailGWClient.h"

#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

#include "DataLogMask.h"
#include "TMailGateway.h"

namespace korvane {

namespace {

// Qt buffers at most this much of either connection; beyond it the peer waits (TCP flow control), so a fast
// mail program and a slow server cannot make memory grow without limit.
constexpr qint64 kReadBuffer = 256 * 1024;
// Reading from one side pauses while the other side has this much still to send.
constexpr qint64 kHighWater = 1024 * 1024;
// How long a server connection may take to deliver the last bytes of an ended session.
constexpr int kServerLingerMs = 30000;

std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

TMailGWClient::TMailGWClient(TMailGateway& gateway, QTcpSocket* client, GatewayAccount account,
                             SessionSettings settings)
    : lifetime_(*this, [this] { delete this; }),
      gateway_(&gateway),
      client_(client),
      core_(std::move(account), std::move(settings), *this) {
    client_->setParent(this);
    client_->setReadBufferSize(kReadBuffer);
    // Writes of one event are coalesced by the socket; what goes out then should not wait for an ACK.
    client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(client_, &QTcpSocket::readyRead, this, &TMailGWClient::readClient);
    connect(client_, &QTcpSocket::disconnected, this, &TMailGWClient::queueClientGone);
    connect(client_, &QTcpSocket::errorOccurred, this, &TMailGWClient::queueClientGone);
    // The mail program took some of what the server sent: the server's side may go on.
    connect(client_, &QTcpSocket::bytesWritten, this, &TMailGWClient::readServer);
}

TMailGWClient::~TMailGWClient() {
    if (gateway_ != nullptr)
        gateway_->forget(this);
}

// A failure inside the handling of the mail program's data cuts that connection; one on the server's side is
// dropped and the connection stays, as the user's mail program would rather wait than lose its session.
template <typename Work>
void TMailGWClient::guarded(bool clientSide, Work&& work) {
    LifetimeGuard::Scope scope(lifetime_);
    ++handlers_;
    try {
        work();
    } catch (...) {
        if (clientSide && !ended_)
            abortClient();
    }
    if (--handlers_ == 0)
        flushWrites();
}

void TMailGWClient::admit(std::string_view banner) {
    admission_ = Admission::Admitted;
    sendToClient(std::string(banner));
    readClient();  // what the mail program sent before it was admitted
}

void TMailGWClient::refuse(std::string_view text) {
    admission_ = Admission::Refused;
    closing_ = true;
    sendToClient(std::string(text));
    flushWrites();
    client_->disconnectFromHost();
}

void TMailGWClient::close() {
    if (ended_)
        return;
    flushWrites();
    closing_ = true;
    client_->disconnectFromHost();
}

void TMailGWClient::detach() {
    gateway_ = nullptr;
    ended_ = true;
    ++serverGeneration_;
    disconnect(client_, nullptr, this, nullptr);
    client_->abort();
    if (server_ != nullptr) {
        disconnect(server_, nullptr, this, nullptr);
        server_->abort();
    }
    lifetime_.releaseOwnerNow();
}

// ---- Bytes ---------------------------------------------------------------------------------------------

void TMailGWClient::readClient() {
    guarded(true, [this] {
        if (admission_ == Admission::Pending)
            return;  // kept until the filter has decided
        if (admission_ == Admission::Refused || ended_) {
            client_->readAll();  // a refused client is served nothing
            return;
        }
        while (client_->bytesAvailable() > 0 && !core_.ended()) {
            const qint64 unsent = (server_ != nullptr ? server_->bytesToWrite() : 0) +
                                  static_cast<qint64>(toServer_.size() + core_.pendingClientBytes());
            if (unsent > kHighWater)
                return;  // resumes on bytesWritten, or in the handler that is taking the pending lines
            core_.clientData(View(client_->readAll()));
        }
    });
}

void TMailGWClient::readServer() {
    guarded(false, [this] {
        if (ended_) {
            if (server_ != nullptr)
                server_->readAll();  // nobody to tell: the server connection only finishes its sending
            return;
        }
        const unsigned long generation = serverGeneration_;
        while (server_ != nullptr && generation == serverGeneration_ && server_->bytesAvailable() > 0) {
            const qint64 unsent =
                client_->bytesToWrite() + static_cast<qint64>(toClient_.size() + core_.pendingServerBytes());
            if (unsent > kHighWater)
                return;  // resumes on bytesWritten, or in the handler that is taking the pending pieces
            core_.serverData(View(server_->readAll()));
        }
    });
}

// What a handler sends goes out when the outermost handler returns, in one write per side: the data log lets
// pending events run before each line it logs, and a socket given each line at once would be written to at
// every one of them.
void TMailGWClient::sendToClient(const std::string& bytes) {
    toClient_ += bytes;
    if (handlers_ == 0)
        flushWrites();
}

void TMailGWClient::sendToServer(const std::string& bytes) {
    toServer_ += bytes;
    if (handlers_ == 0)
        flushWrites();
}

void TMailGWClient::flushWrites() {
    if (!toClient_.empty() && client_->isOpen())
        client_->write(toClient_.data(), static_cast<qint64>(toClient_.size()));
    toClient_.clear();
    if (!toServer_.empty() && server_ != nullptr && server_->isOpen())
        server_->write(toServer_.data(), static_cast<qint64>(toServer_.size()));
    toServer_.clear();
}

// ---- The server connection -------------------------------------------------------------------------------

void TMailGWClient::connectServer(const std::string& host, int port) {
    dropServer();
    if (ended_)
        return;
    const unsigned long generation = ++serverGeneration_;
    server_ = new QTcpSocket(this);
    server_->setReadBufferSize(kReadBuffer);
    connect(server_, &QTcpSocket::connected, server_,
            [server = server_] { server->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    connect(server_, &QTcpSocket::readyRead, this, &TMailGWClient::readServer);
    connect(server_, &QTcpSocket::disconnected, this, [this, generation] { queueServerGone(generation); });
    connect(server_, &QTcpSocket::errorOccurred, this, [this, generation] { queueServerGone(generation); });
    // The server took some of what the mail program sent: its side may go on.
    connect(server_, &QTcpSocket::bytesWritten, this, &TMailGWClient::readClient);
    if (port < 1 || port > 65535) {
        queueServerGone(generation);  // a port no server can have: the connection fails
        return;
    }
    server_->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

void TMailGWClient::queueServerGone(unsigned long generation) {
    QMetaObject::invokeMethod(
        this, [this, generation] { serverGone(generation); }, Qt::QueuedConnection);
}

void TMailGWClient::serverGone(unsigned long generation) {
    guarded(false, [this, generation] {
        if (generation != serverGeneration_ || server_ == nullptr)
            return;
        if (server_->state() != QAbstractSocket::UnconnectedState)
            return;  // an error the connection survives
        if (ended_) {
            dropServer();  // it has delivered what the mail program sent last
            lifetime_.releaseOwner();
            return;
        }
        // Everything the server sent before it closed goes to the mail program first.
        while (server_ != nullptr && generation == serverGeneration_ && server_->bytesAvailable() > 0) {
            core_.serverData(View(server_->readAll()));
        }
        if (generation != serverGeneration_)
            return;
        dropServer();
        core_.serverClosed();
        // Reading the mail program may have paused until this server took more; it never will, so what the
        // mail program is sending meets the server's end now.
        readClient();
    });
}

void TMailGWClient::dropServer() {
    if (server_ == nullptr)
        return;
    ++serverGeneration_;
    disconnect(server_, nullptr, this, nullptr);
    server_->abort();
    lifetime_.release(server_);
    server_ = nullptr;
    toServer_.clear();
}

// The mail program has gone. What it sent last (the end of its message, its QUIT) may still wait to be
// written to the server: the connection is closed once that is delivered, or after a bounded wait, and the
// session is freed with it.
void TMailGWClient::closeServerGracefully() {
    flushWrites();
    if (server_ == nullptr || server_->state() != QAbstractSocket::ConnectedState) {
        dropServer();
        lifetime_.releaseOwner();
        return;
    }
    QTimer::singleShot(kServerLingerMs, this, [this] {
        LifetimeGuard::Scope scope(lifetime_);
        dropServer();
        lifetime_.releaseOwner();
    });
    server_->disconnectFromHost();
}

// ---- Ends ------------------------------------------------------------------------------------------------

void TMailGWClient::queueClientGone() {
    if (clientGoneQueued_ || ended_)
        return;
    clientGoneQueued_ = true;
    QMetaObject::invokeMethod(this, &TMailGWClient::clientGone, Qt::QueuedConnection);
}

void TMailGWClient::clientGone() {
    guarded(false, [this] {
        clientGoneQueued_ = false;
        if (ended_ || client_->state() != QAbstractSocket::UnconnectedState)
            return;
        ended_ = true;
        if (admission_ == Admission::Admitted) {
            while (client_->bytesAvailable() > 0)
                core_.clientData(View(client_->readAll()));
        }
        core_.clientClosed();
        closeServerGracefully();
    });
}

void TMailGWClient::abortClient() {
    toClient_.clear();
    client_->abort();
}

void TMailGWClient::closeClient() {
    close();
}

// ---- The program around the session ----------------------------------------------------------------------

void TMailGWClient::askPassword(const PasswordRequest& request) {
    PasswordPrompter* prompter = gateway_ != nullptr ? gateway_->services().prompter : nullptr;
    if (prompter == nullptr) {
        QMetaObject::invokeMethod(
            this, [this] { passwordAnswered(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    prompter->ask(request, [session = QPointer<TMailGWClient>(this)](std::optional<std::string> password) {
        if (session.isNull()) {
            if (password)
                WipeSecret(*password);  // the mail program is gone
            return;
        }
        session->passwordAnswered(std::move(password));
    });
}

void TMailGWClient::passwordAnswered(std::optional<std::string> password) {
    guarded(true, [this, &password] { core_.passwordEntered(std::move(password)); });
}

void TMailGWClient::stopGateway() {
    if (gateway_ != nullptr)
        gateway_->Stop();
}

void TMailGWClient::report(bool client, const std::string& text) {
    if (gateway_ != nullptr)
        gateway_->report(client, text);
}

}  // namespace korvane
