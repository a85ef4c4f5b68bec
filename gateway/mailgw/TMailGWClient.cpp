#include "TMailGWClient.h"

#include <QPointer>
#include <QTimer>
#include <utility>

#include "DataLogMask.h"
#include "StreamSocket.h"
#include "TMailGateway.h"

namespace korvane {

namespace {

// Reading from one side pauses while this much of it waits to be handled or to go out on the other side, so
// a fast mail program and a slow server cannot make memory grow without limit.
constexpr std::size_t kHighWater = 1024 * 1024;
// How long a server connection may take to deliver the last bytes of an ended session.
constexpr int kServerLingerMs = 30000;

}  // namespace

TMailGWClient::TMailGWClient(TMailGateway& gateway, StreamSocket* client, GatewayAccount account,
                             SessionSettings settings)
    : lifetime_(*this, [this] { delete this; }),
      gateway_(&gateway),
      client_(client),
      core_(std::move(account), std::move(settings), *this) {
    client_->setParent(this);
    client_->setReading(false);  // until the filter has decided
    connect(client_, &StreamSocket::readyRead, this, &TMailGWClient::readClient);
    connect(client_, &StreamSocket::disconnected, this, &TMailGWClient::queueClientGone);
    // The mail program took what waited for it: the server's side may go on.
    connect(client_, &StreamSocket::bytesWritten, this, [this] { guarded(false, [] {}); });
}

TMailGWClient::~TMailGWClient() {
    if (gateway_ != nullptr)
        gateway_->forget(this);
}

// A failure inside the handling of the mail program's data cuts that connection; one on the server's side is
// dropped and the connection stays, as the user's mail program would rather wait than lose its session.
// When the outermost handler returns, what it sent goes out and the flow control looks again.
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
    if (--handlers_ == 0) {
        flushWrites();
        updateFlow();
    }
}

void TMailGWClient::admit(std::string_view banner) {
    admission_ = Admission::Admitted;
    sendToClient(banner);
    updateFlow();  // what the mail program sent before it was admitted is read now
}

void TMailGWClient::refuse(std::string_view text) {
    admission_ = Admission::Refused;
    closing_ = true;
    sendToClient(text);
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
        if (admission_ != Admission::Admitted || ended_) {
            client_->read();  // served nothing; read only to notice its end
            return;
        }
        if (clientBacklog() > kHighWater) {
            client_->setReading(false);  // on again as the backlog goes
            return;
        }
        const std::string_view bytes = client_->read();
        if (!bytes.empty())
            core_.clientData(bytes);
    });
}

void TMailGWClient::readServer() {
    guarded(false, [this] {
        if (server_ == nullptr)
            return;
        if (ended_) {
            server_->read();  // nobody to tell: the server connection only finishes its sending
            return;
        }
        if (serverBacklog() > kHighWater) {
            server_->setReading(false);
            return;
        }
        const std::string_view piece = server_->read();
        if (!piece.empty())
            core_.serverData(piece);
    });
}

std::size_t TMailGWClient::clientBacklog() const {
    return toServer_.size() + (server_ != nullptr ? server_->bytesToWrite() : 0) + core_.pendingClientBytes();
}

std::size_t TMailGWClient::serverBacklog() const {
    return toClient_.size() + client_->bytesToWrite() + core_.pendingServerBytes();
}

// Each side is read while what came from it has gone on; a side whose backlog is too large waits (TCP flow
// control holds its peer) until the other side has taken it.
void TMailGWClient::updateFlow() {
    if (admission_ != Admission::Pending)
        client_->setReading(ended_ || clientBacklog() <= kHighWater);
    if (server_ != nullptr)
        server_->setReading(ended_ || serverBacklog() <= kHighWater);
}

// What a handler sends goes out when the outermost handler returns, in one write per side: the data log lets
// pending events run before each line it logs, and a socket given each line at once would be written to at
// every one of them.
void TMailGWClient::sendToClient(std::string_view bytes) {
    toClient_ += bytes;
    if (handlers_ == 0)
        flushWrites();
}

void TMailGWClient::sendToServer(std::string_view bytes) {
    toServer_ += bytes;
    if (handlers_ == 0)
        flushWrites();
}

void TMailGWClient::flushWrites() {
    if (!toClient_.empty())
        client_->write(toClient_);
    toClient_.clear();
    if (!toServer_.empty() && server_ != nullptr)
        server_->write(toServer_);
    toServer_.clear();
}

// ---- The server connection -------------------------------------------------------------------------------

void TMailGWClient::connectServer(const std::string& host, int port) {
    dropServer();
    if (ended_)
        return;
    const unsigned long generation = ++serverGeneration_;
    server_ = new StreamSocket(this);
    connect(server_, &StreamSocket::readyRead, this, &TMailGWClient::readServer);
    connect(server_, &StreamSocket::disconnected, this, [this, generation] { queueServerGone(generation); });
    // The server took what waited for it: the mail program's side may go on.
    connect(server_, &StreamSocket::bytesWritten, this, [this] { guarded(false, [] {}); });
    if (port < 1 || port > 65535) {
        queueServerGone(generation);  // a port no server can have: the connection fails
        return;
    }
    server_->connectToHost(host, port);
}

void TMailGWClient::queueServerGone(unsigned long generation) {
    QMetaObject::invokeMethod(
        this, [this, generation] { serverGone(generation); }, Qt::QueuedConnection);
}

// The server's socket has read the stream to its end before it reports it, so what the server sent before it
// closed has reached the session first.
void TMailGWClient::serverGone(unsigned long generation) {
    guarded(false, [this, generation] {
        if (generation != serverGeneration_ || server_ == nullptr)
            return;
        dropServer();
        if (ended_) {
            lifetime_.releaseOwner();  // it has delivered what the mail program sent last
            return;
        }
        core_.serverClosed();
        // Reading the mail program may have paused until this server took more; it resumes as this handler
        // returns, so what the mail program is sending meets the server's end.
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
    if (server_ == nullptr || server_->state() != StreamSocket::State::Connected) {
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

// The mail program's socket has read the stream to its end before it reports it: every line it sent has
// reached the session.
void TMailGWClient::clientGone() {
    guarded(false, [this] {
        clientGoneQueued_ = false;
        if (ended_ || client_->state() != StreamSocket::State::Unconnected)
            return;
        ended_ = true;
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

void TMailGWClient::report(bool client, std::string_view text) {
    if (gateway_ != nullptr)
        gateway_->report(client, text);
}

}  // namespace korvane
