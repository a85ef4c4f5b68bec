#include "TMailGWClient.h"

#include <QPointer>
#include <utility>

#include "DataLogMask.h"
#include "StreamSocket.h"
#include "TMailGateway.h"

namespace korvane {

namespace {

// Reading from one side pauses while this much of it waits to be handled or to go out on the other side, so
// a fast mail program and a slow server cannot make memory grow without limit.
constexpr std::size_t kHighWater = 1024 * 1024;

}  // namespace

TMailGWClient::TMailGWClient(TMailGateway& gateway, StreamSocket* client, GatewayAccount account,
                             SessionSettings settings, GatewayTimings timings)
    : lifetime_(*this, [this] { delete this; }),
      gateway_(&gateway),
      client_(client),
      core_(std::move(account), std::move(settings), *this),
      connectTimeout_(timings.connect) {
    lingerTimer_.setSingleShot(true);
    lingerTimer_.setInterval(timings.linger);
    connect(&lingerTimer_, &QTimer::timeout, this, &TMailGWClient::lingerExpired);
    client_->setParent(this);
    client_->setReading(false);  // until the filter has decided
    connect(client_, &StreamSocket::readyRead, this, &TMailGWClient::readClient);
    connect(client_, &StreamSocket::endOfInput, this, &TMailGWClient::clientInputEnded);
    // The mail program went while its reading was paused: what it sent last may never be taken.
    connect(client_, &StreamSocket::hungUp, this, &TMailGWClient::linger);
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
        if (clientSide && !clientGone_)
            abortClient();
    }
    if (--handlers_ == 0) {
        flushWrites();
        settle();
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
    if (clientGone_)
        return;
    flushWrites();
    closing_ = true;
    client_->disconnectFromHost();
    linger();  // a mail program that takes nothing more would hold the close for ever
}

void TMailGWClient::detach() {
    gateway_ = nullptr;
    clientGone_ = true;
    ended_ = true;
    lingerTimer_.stop();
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
        if (admission_ != Admission::Admitted || clientGone_) {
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

// The mail program sends nothing more; the session goes on while it waits for answers.
void TMailGWClient::clientInputEnded() {
    guarded(true, [this] {
        if (admission_ != Admission::Admitted || clientGone_)
            return;
        linger();
        core_.clientInputEnded();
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
        client_->setReading(clientGone_ || clientBacklog() <= kHighWater);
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
    if (clientGone_)
        return;
    const unsigned long generation = ++serverGeneration_;
    server_ = new StreamSocket(this);
    server_->setConnectTimeout(connectTimeout_);
    connect(server_, &StreamSocket::readyRead, this, &TMailGWClient::readServer);
    // The server's end of its stream is the end of its connection: it answers nothing more.
    connect(server_, &StreamSocket::endOfInput, this, [this, generation] { queueServerGone(generation); });
    connect(server_, &StreamSocket::disconnected, this, [this, generation] { queueServerGone(generation); });
    // The server took what waited for it: the mail program's side may go on.
    connect(server_, &StreamSocket::bytesWritten, this, [this] { guarded(false, [] {}); });
    server_->connectToHost(host, port);
}

void TMailGWClient::closeServer() {
    flushWrites();
    if (server_ != nullptr)
        server_->disconnectFromHost();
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
        const std::string failure = server_->connectFailure();
        dropServer();
        if (ended_) {
            lifetime_.releaseOwner();  // it has delivered what the mail program sent last
            return;
        }
        if (failure.empty()) {
            core_.serverClosed();
        } else {
            core_.serverFailed(failure);
        }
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
// written to the server: the connection is closed once that is delivered, or once it has taken nothing for
// the linger time, and the session is freed with it.
void TMailGWClient::closeServerGracefully() {
    flushWrites();
    const bool open = server_ != nullptr && (server_->state() == StreamSocket::State::Connected ||
                                             server_->state() == StreamSocket::State::Closing);
    if (!open) {
        dropServer();
        lifetime_.releaseOwner();
        return;
    }
    server_->disconnectFromHost();
    linger();
}

void TMailGWClient::linger() {
    movedWhenLingering_ = bytesMoved();
    lingerTimer_.start();
}

// Counted by the sockets, as the peers take the bytes: a slow server may take a backlog for longer than the
// linger time without any event here, and that delivery is still under way.
std::uint64_t TMailGWClient::bytesMoved() const {
    return client_->bytesMoved() + (server_ != nullptr ? server_->bytesMoved() : 0);
}

// Nothing has moved for the linger time since the session began to end: what is left would never go. A
// session whose own handler is still at work further up the stack (handing out what it read, the data log
// letting other events run at every line) is not waiting for its peers.
void TMailGWClient::lingerExpired() {
    if (handlers_ > 0 || bytesMoved() != movedWhenLingering_) {
        linger();
        return;
    }
    guarded(false, [this] {
        dropServer();
        if (ended_) {
            lifetime_.releaseOwner();
            return;
        }
        abortClient();  // its end follows as for any other
    });
}

// ---- Ends ------------------------------------------------------------------------------------------------

void TMailGWClient::queueClientGone() {
    if (clientGoneQueued_ || clientGone_)
        return;
    clientGoneQueued_ = true;
    QMetaObject::invokeMethod(this, &TMailGWClient::clientGone, Qt::QueuedConnection);
}

// Every line the mail program sent has been read before its connection is reported over; a handler further
// up the stack may still be handing them out, so the session ends (settle) once none is.
void TMailGWClient::clientGone() {
    guarded(false, [this] {
        clientGoneQueued_ = false;
        if (clientGone_ || client_->state() != StreamSocket::State::Unconnected)
            return;
        clientGone_ = true;
        core_.clientClosed();
    });
}

// When the mail program's connection is over and the session core has handed out all it read, the server
// connection is closed once it has taken all of it.
void TMailGWClient::settle() {
    if (ended_ || !clientGone_ || !core_.ended())
        return;
    ended_ = true;
    closeServerGracefully();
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
