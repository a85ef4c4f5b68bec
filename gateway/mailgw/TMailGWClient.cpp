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

bool Taking(SessionWait wait) {
    return wait == SessionWait::ServerTakes || wait == SessionWait::ClientTakes;
}

}  // namespace

TMailGWClient::TMailGWClient(TMailGateway& gateway, StreamSocket* client, GatewayAccount account,
                             SessionSettings settings, GatewayTimings timings)
    : lifetime_(*this, [this] { delete this; }),
      gateway_(&gateway),
      client_(client),
      core_(std::move(account), std::move(settings), *this),
      timings_(timings) {
    waitTimer_.setSingleShot(true);
    connect(&waitTimer_, &QTimer::timeout, this, &TMailGWClient::waitExpired);
    client_->setParent(this);
    client_->setReading(false);  // until the filter has decided
    connect(client_, &StreamSocket::readyRead, this, &TMailGWClient::readClient);
    connect(client_, &StreamSocket::endOfInput, this, &TMailGWClient::clientInputEnded);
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
// When the outermost handler returns, what it sent goes out, and the flow control and the time limits look
// again.
template <typename Work>
void TMailGWClient::guarded(bool clientSide, Work&& work) {
    LifetimeGuard::Scope scope(lifetime_);
    ++handlers_;
    try {
        work();
    } catch (...) {
        if (clientSide && link_ != ClientLink::Gone)
            abortClient();
    }
    if (--handlers_ == 0) {
        flushWrites();
        settle();
        updateFlow();
        judgeOrUpdateWait();
    }
}

void TMailGWClient::admit(std::string_view banner) {
    admission_ = Admission::Admitted;
    sendToClient(banner);
    updateFlow();  // what the mail program sent before it was admitted is read now
}

void TMailGWClient::refuse(std::string_view text) {
    admission_ = Admission::Refused;
    link_ = ClientLink::Closing;
    sendToClient(text);
    client_->disconnectFromHost();
    updateWait();
}

void TMailGWClient::close() {
    if (link_ == ClientLink::Gone)
        return;
    flushWrites();
    link_ = ClientLink::Closing;
    client_->disconnectFromHost();
    if (handlers_ == 0)
        updateWait();
}

void TMailGWClient::detach() {
    gateway_ = nullptr;
    link_ = ClientLink::Gone;
    waitTimer_.stop();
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
        // A mail program that is refused or being closed is served nothing more: it is read only to notice
        // its end, and what it keeps sending holds nothing.
        if (admission_ != Admission::Admitted || link_ != ClientLink::Open) {
            client_->read();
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
        if (admission_ != Admission::Admitted || link_ == ClientLink::Gone)
            return;
        core_.clientInputEnded();
    });
}

void TMailGWClient::readServer() {
    guarded(false, [this] {
        if (server_ == nullptr)
            return;
        if (core_.ended()) {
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
        client_->setReading(link_ == ClientLink::Gone || clientBacklog() <= kHighWater);
    if (server_ != nullptr)
        server_->setReading(core_.ended() || serverBacklog() <= kHighWater);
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
    if (link_ == ClientLink::Gone)
        return;
    const unsigned long generation = ++serverGeneration_;
    server_ = new StreamSocket(this);
    server_->setConnectTimeout(timings_.connect);
    connect(server_, &StreamSocket::readyRead, this, &TMailGWClient::readServer);
    // The connection is made: the wait for the greeting begins.
    connect(server_, &StreamSocket::connected, this, [this] { guarded(false, [] {}); });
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

bool TMailGWClient::serverConnected() const {
    return server_ != nullptr && (server_->state() == StreamSocket::State::Connected ||
                                  server_->state() == StreamSocket::State::Closing);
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

// ---- Time limits -----------------------------------------------------------------------------------------

// The one wait that holds the session now. A server whose answers wait for the mail program to take what
// came before them is not read, and may take nothing itself until it is: the session waits for the mail
// program. Otherwise data the server is to take comes before any reply, since it answers what it has read.
SessionWait TMailGWClient::currentWait() const {
    if (lifetime_.ownerReleased())
        return SessionWait::None;
    if (link_ != ClientLink::Gone && admission_ == Admission::Admitted && serverBacklog() > kHighWater)
        return SessionWait::ClientTakes;
    if (serverConnected() && server_->bytesToWrite() > 0)
        return SessionWait::ServerTakes;
    if (serverConnected() && server_->state() == StreamSocket::State::Connected) {
        if (const SessionWait reply = core_.awaitedReply(); reply != SessionWait::None)
            return reply;
    }
    if (link_ == ClientLink::Closing && client_->bytesToWrite() > 0)
        return SessionWait::ClientTakes;
    return SessionWait::None;
}

// A wait begins when the session starts waiting for something else, and again with each reply the server
// gives; what the mail program sends meanwhile begins none.
void TMailGWClient::updateWait() {
    const SessionWait wait = currentWait();
    if (wait == SessionWait::None) {
        wait_ = SessionWait::None;
        waitTimer_.stop();
        return;
    }
    const unsigned long replies = core_.serverReplies();
    if (wait == wait_ && replies == waitReplies_ && waitTimer_.isActive())
        return;
    wait_ = wait;
    waitReplies_ = replies;
    startWait();
}

// A limit that ran out while a handler was at work is judged now, unless that handler ended the wait (it
// held the very answer waited for, say) or began another.
void TMailGWClient::judgeOrUpdateWait() {
    if (expiryDue_) {
        expiryDue_ = false;
        if (wait_ != SessionWait::None && currentWait() == wait_ && core_.serverReplies() == waitReplies_) {
            waitExpired();
            return;
        }
    }
    updateWait();
}

void TMailGWClient::startWait() {
    expiryDue_ = false;
    waitProgress_ = progressOf(wait_);
    waitTimer_.start(timings_.limit(wait_));
}

TMailGWClient::Progress TMailGWClient::progressOf(SessionWait wait) const {
    const StreamSocket* socket = wait == SessionWait::ClientTakes ? client_ : server_;
    if (socket == nullptr)
        return {};
    return {socket->bytesTaken(), socket->bytesUnacknowledged()};
}

// A limit ran out. A peer that took some of what waits for it, however little, has kept within it, and the
// next block's time begins. The data before an awaited reply may have been going out of the system's buffer,
// slowly, as the wait began: the wait for the reply begins again once it has gone. What was written since
// (a further command) answers nothing, and keeps no reply's wait. Otherwise the session ends.
void TMailGWClient::waitExpired() {
    if (lifetime_.ownerReleased() || wait_ == SessionWait::None)
        return;
    // A handler of this session is at work further up the stack (the data log lets other events run at every
    // line): what it holds may be the very answer waited for, so the wait is judged once it has returned.
    if (handlers_ > 0) {
        expiryDue_ = true;
        return;
    }
    const Progress now = progressOf(wait_);
    if (now != waitProgress_ && (Taking(wait_) || waitProgress_.unacknowledged > 0)) {
        if (!Taking(wait_) && now.unacknowledged > 0)
            wait_ = SessionWait::ServerTakes;
        startWait();
        return;
    }
    if (wait_ == SessionWait::ServerTakes && now.unacknowledged == 0 && currentWait() != wait_) {
        updateWait();  // all of it went just before the check: what comes after it is waited for now
        return;
    }
    cut(wait_);
}

void TMailGWClient::cut(SessionWait wait) {
    guarded(false, [this, wait] {
        const std::string reason = WaitRanOut(wait, timings_.limit(wait));
        wait_ = SessionWait::None;
        if (wait == SessionWait::ClientTakes) {
            abortClient();  // its end follows as for any other
            report(true, SessionCore::CutReport(reason));
            return;
        }
        dropServer();
        core_.serverTimedOut(reason);
    });
}

// ---- Ends ------------------------------------------------------------------------------------------------

void TMailGWClient::queueClientGone() {
    if (clientGoneQueued_ || link_ == ClientLink::Gone)
        return;
    clientGoneQueued_ = true;
    QMetaObject::invokeMethod(this, &TMailGWClient::clientGone, Qt::QueuedConnection);
}

// Every line the mail program sent has been read before its connection is reported over; a handler further
// up the stack may still be handing them out, and the server may still owe answers to them, so the core
// says when the session ends.
void TMailGWClient::clientGone() {
    guarded(false, [this] {
        clientGoneQueued_ = false;
        if (link_ == ClientLink::Gone || client_->state() != StreamSocket::State::Unconnected)
            return;
        link_ = ClientLink::Gone;
        core_.clientClosed();
    });
}

// Once the mail program's connection is over and the core is done, the session is freed; a server connection
// the core let go of first finishes taking what was sent to it, within the limit for that.
void TMailGWClient::settle() {
    if (link_ != ClientLink::Gone || !core_.ended() || lifetime_.ownerReleased())
        return;
    if (server_ != nullptr && server_->state() == StreamSocket::State::Closing)
        return;  // its end comes back through serverGone
    dropServer();
    lifetime_.releaseOwner();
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
