#include "SessionCore.h"

#include <utility>

#include "DataLogMask.h"
#include "LineRewrites.h"

namespace korvane {

const std::string& DefaultViaDomain() {
    static const std::string domain = KORVANE_DEFAULT_VIA_DOMAIN;
    return domain;
}

namespace {

// Marks a handler as running for as long as it is on the stack, so that data arriving through a nested
// event waits its turn instead of overtaking the line being handled.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
};

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

SessionCore::SessionCore(GatewayAccount account, SessionSettings settings, SessionIo& io)
    : account_(std::move(account)),
      settings_(std::move(settings)),
      viaSuffix_(ViaSuffix(settings_.viaDomain)),
      io_(io),
      splitter_(settings_.maxLine),
      auth_(account_.Login, account_.Username) {}

// ---- The mail program's side -------------------------------------------------------------------------

void SessionCore::clientData(std::string_view bytes) {
    if (ended_ || inputEnded_ || aborted_ || closingClient_)
        return;
    splitter_.append(bytes);
    if (handlingClient_)
        return;
    handleClientLines();
    afterClientLines();
}

void SessionCore::clientInputEnded() {
    clientEnded(false);
}

void SessionCore::clientClosed() {
    clientEnded(true);
}

// The end of the mail program's stream, or of its whole connection (`gone`).
void SessionCore::clientEnded(bool gone) {
    if (ended_ || (gone ? clientGone_ : inputEnded_))
        return;
    inputEnded_ = true;
    clientGone_ = clientGone_ || gone;
    if (handlingClient_)
        return;  // the line being handled, and those queued behind it, go first
    handleClientLines();
    afterClientLines();
}

// Hands out every queued line, also those that arrive meanwhile, in order, until the connection is closed.
void SessionCore::handleClientLines() {
    Busy busy(handlingClient_);
    while (!ended_ && !aborted_ && !closingClient_) {
        std::optional<LinePiece> piece = splitter_.next();
        if (!piece)
            break;
        handleClientPiece(*piece);
    }
    // A last line without its line end still belongs to the server once the session relays.
    if (inputEnded_ && relaying_ && !ended_ && !aborted_ && !closingClient_) {
        if (std::optional<LinePiece> rest = splitter_.takeRest())
            handleClientPiece(*rest);
    }
}

// What an end of the mail program's side that came in the middle of a line asked for is done once the
// queue is handled.
void SessionCore::afterClientLines() {
    if (clientGone_) {
        finishClient();
    } else {
        settleInputEnd();
    }
}

void SessionCore::finishClient() {
    if (ended_)
        return;
    ended_ = true;
    online_ = false;
    inAttachment_ = false;
    awaitingPassword_ = false;
    WipeSecret(typedPassword_);
    serverQueue_.clear();
    pendingServer_ = 0;
    io_.report(true, kDisconnected);
}

// A mail program that sends nothing more gets what it still waits for, and then its connection is closed:
// the server's connection goes first, as after QUIT.
void SessionCore::settleInputEnd() {
    if (!inputEnded_ || handlingClient_ || ended_ || aborted_ || closingClient_)
        return;
    if (serverOpen_ && repliesDue())
        return;
    if (serverOpen_) {
        forgetServer();
        io_.closeServer();
        io_.report(true, kDisconnected);
    }
    closeClient();
}

// The server still owes the mail program an answer: to its greeting (the answer to the AUTH exchange) or to
// a command it relayed.
bool SessionCore::repliesDue() const {
    return !passThrough_ || commandsRelayed_ > repliesRelayed_;
}

void SessionCore::closeClient() {
    if (closingClient_)
        return;
    closingClient_ = true;
    io_.closeClient();
}

SessionCore::LineRole SessionCore::roleOf(const LinePiece& piece) {
    if (!piece.startsLine)
        return lineRole_;  // the rest of a long line is what its start was
    LineRole role = LineRole::Command;
    if (relaying_ && message_ != MessagePart::Commands) {
        role = LineRole::Content;
    } else if (relaying_ && clientAuth_ &&
               (replies_.completedReplies() == repliesBeforeClientAuth_ || replies_.lastCode() == "334")) {
        // The server has not answered yet or asks for more: the line can only be a credential.
        role = LineRole::AuthResponse;
    } else {
        clientAuth_ = false;
        if (IsAuthCommand(piece.bytes))
            role = LineRole::AuthCommand;
    }
    lineRole_ = role;
    return role;
}

void SessionCore::handleClientPiece(const LinePiece& piece) {
    const LineRole role = roleOf(piece);
    std::string_view line = piece.bytes;
    std::string rewritten;
    if (role == LineRole::Content && message_ == MessagePart::Header && piece.wholeLine() &&
        IsMailerHeader(line)) {
        rewritten = AppendSuffix(line, viaSuffix_);
        line = rewritten;
    }

    switch (role) {
        case LineRole::AuthCommand:
            reportClientLine(piece.startsLine ? MaskAuthArguments(line) : MaskWholeLine(line));
            break;
        case LineRole::AuthResponse:
            reportClientLine(MaskWholeLine(line));
            break;
        default:
            reportClientLine(line);
            break;
    }
    if (ended_ || aborted_)
        return;

    if (relaying_) {
        if (!serverOpen_) {
            // The server has gone: the mail program learns it by losing its connection, as on a failed send.
            aborted_ = true;
            io_.abortClient();
            return;
        }
        io_.sendToServer(line);
        followMessage(piece, role);
        return;
    }

    if (!piece.startsLine)
        return;  // the rest of an over-long line, answered at its start
    if (!piece.endsLine || !IsGreetingCommand(line)) {
        io_.sendToClient(kSyntaxError);
        return;
    }
    greeting(line);
}

void SessionCore::followMessage(const LinePiece& piece, LineRole role) {
    if (role != LineRole::Content && piece.startsLine)
        ++commandsRelayed_;
    if (!piece.wholeLine())
        return;  // an over-long line is never a command, an empty line or the end mark
    switch (role) {
        case LineRole::Command:
            if (IsDataCommand(piece.bytes))
                message_ = MessagePart::Header;
            break;
        case LineRole::AuthCommand:
            clientAuth_ = true;
            repliesBeforeClientAuth_ = replies_.completedReplies();
            break;
        case LineRole::AuthResponse:
            break;
        case LineRole::Content:
            if (piece.bytes == ".\r\n") {
                message_ = MessagePart::Commands;
                ++commandsRelayed_;  // the message, which the server answers
            } else if (message_ == MessagePart::Header && piece.bytes == "\r\n") {
                message_ = MessagePart::Body;
            }
            break;
    }
}

void SessionCore::reportClientLine(std::string_view text) {
    const auto lookup = [this](int id) { return settings_.texts ? settings_.texts(id) : std::string(); };
    if (!inAttachment_ && (Contains(text, "Content-Disposition:") || Contains(text, "Content-Type: app"))) {
        inAttachment_ = true;
        io_.report(true, lookup(text_id::kAttachmentStart));
    }
    if (inAttachment_ && Contains(text, "-----")) {
        inAttachment_ = false;
        io_.report(true, lookup(text_id::kAttachmentEnd));
    }
    if (!inAttachment_)
        io_.report(true, text);
}

void SessionCore::greeting(std::string_view line) {
    if (!account_.EnterPassword) {
        startHandshake(std::string(line));
        return;
    }
    pendingHelo_ = line;
    if (awaitingPassword_)
        return;  // one prompt per session; its answer goes with the latest greeting
    awaitingPassword_ = true;
    io_.askPassword({account_.Name, account_.Server, account_.Username});
}

void SessionCore::passwordEntered(std::optional<std::string> password) {
    if (ended_ || aborted_ || closingClient_ || !awaitingPassword_ || relaying_) {
        if (password)
            WipeSecret(*password);
        awaitingPassword_ = false;
        return;
    }
    awaitingPassword_ = false;
    if (!password) {
        io_.sendToClient(kPromptFailed);
        return;
    }
    WipeSecret(typedPassword_);
    typedPassword_ = std::move(*password);
    WipeSecret(*password);
    startHandshake(pendingHelo_);
}

void SessionCore::startHandshake(const std::string& heloLine) {
    ++generation_;
    heloLine_ = account_.UseEHLO ? ReplaceHeloCommand(heloLine) : heloLine;
    greetingSeen_ = false;
    online_ = false;
    inAttachment_ = false;
    auth_ = AuthExchange(account_.Login, account_.Username);
    authPhase_ = AuthPhase::AwaitingHeloReply;
    passThrough_ = false;
    serverEof_ = false;
    handshake_.clear();
    handshakeScanned_ = 0;
    replies_ = ReplyScanner();
    serverQueue_.clear();
    pendingServer_ = 0;
    if (account_.Server.empty()) {
        serverOpen_ = false;
        io_.stopGateway();
        return;
    }
    serverOpen_ = true;
    io_.connectServer(account_.Server, account_.Port);
}

// ---- The server's side -------------------------------------------------------------------------------

void SessionCore::serverData(std::string_view piece) {
    if (ended_ || !serverOpen_ || serverEof_)
        return;
    serverQueue_.emplace_back(piece);
    pendingServer_ += piece.size();
    if (handlingServer_)
        return;
    {
        Busy busy(handlingServer_);
        while (!serverQueue_.empty() && !ended_) {
            const std::string next = std::move(serverQueue_.front());
            serverQueue_.pop_front();
            pendingServer_ -= next.size();
            handleServerPiece(next);
        }
    }
    if (serverEof_) {
        finishServer();
    } else {
        settleInputEnd();
    }
}

void SessionCore::serverClosed() {
    if (ended_ || !serverOpen_ || serverEof_)
        return;
    serverEof_ = true;
    if (handlingServer_)
        return;  // what the server sent before it closed goes to the mail program first
    finishServer();
}

void SessionCore::finishServer() {
    serverEof_ = false;
    if (ended_ || !serverOpen_)
        return;
    const bool awaited = clientAwaitsServer();
    forgetServer();
    io_.report(true, kDisconnected);
    // A mail program in the middle of a message or waiting for an answer would wait for ever; one that has
    // its answers (after QUIT, say) ends the session itself, unless it has ended its stream already.
    if (awaited && !ended_ && !aborted_) {
        closeClient();
    } else {
        settleInputEnd();
    }
}

void SessionCore::serverFailed(std::string_view reason) {
    if (ended_ || !serverOpen_ || greetingSeen_) {
        serverClosed();  // it was made after all; its end is an end like any other
        return;
    }
    forgetServer();
    io_.report(true, "Cannot connect to " + account_.Server + ":" + std::to_string(account_.Port) + ": " +
                         std::string(reason));
    if (ended_ || aborted_)
        return;
    io_.sendToClient(ConnectFailedReply(reason));
    io_.report(true, kDisconnected);
    closeClient();
}

std::string SessionCore::ConnectFailedReply(std::string_view reason) {
    std::string text(reason);
    // Only the reply's own line end may end it.
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return "421 Cannot connect to the SMTP server (" + text + "), closing connection\r\n";
}

// Nothing more of the server connection is handled.
void SessionCore::forgetServer() {
    serverOpen_ = false;
    online_ = false;
    inAttachment_ = false;
    serverQueue_.clear();
    pendingServer_ = 0;
    handshake_.clear();
    handshakeScanned_ = 0;
}

bool SessionCore::clientAwaitsServer() const {
    return relaying_ &&
           (!passThrough_ || message_ != MessagePart::Commands || commandsRelayed_ > repliesRelayed_);
}

void SessionCore::handleServerPiece(const std::string& piece) {
    const unsigned long generation = generation_;
    io_.report(false, piece);
    if (ended_ || generation != generation_ || !serverOpen_)
        return;
    if (passThrough_) {
        forwardToClient(piece);
        return;
    }

    handshake_ += piece;
    while (!passThrough_ && !ended_ && generation == generation_) {
        const ReplyScanner::Step step = replies_.scan(std::string_view(handshake_).substr(handshakeScanned_));
        handshakeScanned_ += step.consumed;
        if (!step.replyEnded) {
            if (handshake_.size() >= settings_.maxReply)
                failHandshake();
            return;
        }
        const std::string code = replies_.lastCode();
        std::string reply = handshake_.substr(0, handshakeScanned_);
        handshake_.erase(0, handshakeScanned_);
        handshakeScanned_ = 0;
        handleHandshakeReply(reply, code);
    }
    if (passThrough_ && !ended_ && generation == generation_ && !handshake_.empty()) {
        std::string rest;
        rest.swap(handshake_);
        forwardToClient(rest);
    }
}

// A reply that does not end within the limit cannot be judged, nor passed on as an answer: the session ends
// with an answer of its own instead of the server's.
void SessionCore::failHandshake() {
    forgetServer();
    io_.sendToClient(kReplyTooLong);
    io_.report(true, kDisconnected);
    closeClient();
}

void SessionCore::handleHandshakeReply(const std::string& reply, const std::string& code) {
    if (!greetingSeen_) {
        // Whatever the server greets with is answered with the mail program's greeting.
        greetingSeen_ = true;
        online_ = true;
        io_.sendToServer(heloLine_);
        io_.report(true, heloLine_);
        return;
    }
    switch (authPhase_) {
        case AuthPhase::AwaitingHeloReply:
            // Anything but the last line of a positive reply to HELO/EHLO is left alone.
            if (code == "250")
                sendAuthMessage(auth_.start(passwordInUse()));
            return;
        case AuthPhase::Exchange: {
            std::optional<AuthMessage> message = auth_.next(reply, passwordInUse());
            if (message) {
                sendAuthMessage(std::move(*message));
            } else {
                deliverAuthAnswer(reply);
            }
            return;
        }
        case AuthPhase::AwaitingAnswer:
            deliverAuthAnswer(reply);
            return;
    }
}

void SessionCore::sendAuthMessage(AuthMessage message) {
    io_.sendToServer(message.wire);
    WipeSecret(message.wire);
    if (message.last) {
        relaying_ = true;
        authPhase_ = AuthPhase::AwaitingAnswer;
        WipeSecret(typedPassword_);
    } else {
        authPhase_ = AuthPhase::Exchange;
    }
    io_.report(true, message.logged);
}

void SessionCore::deliverAuthAnswer(const std::string& reply) {
    relaying_ = true;
    passThrough_ = true;
    WipeSecret(typedPassword_);
    // The answer to the AUTH exchange is what the mail program gets for its HELO/EHLO.
    io_.sendToClient(RewriteReplyCode(reply, "235", "250"));
}

void SessionCore::forwardToClient(std::string_view bytes) {
    io_.sendToClient(bytes);
    while (!bytes.empty()) {
        const ReplyScanner::Step step = replies_.scan(bytes);
        repliesRelayed_ += step.replyEnded ? 1 : 0;
        bytes.remove_prefix(step.consumed);
    }
}

const std::string& SessionCore::passwordInUse() const {
    return account_.EnterPassword ? typedPassword_ : account_.Password;
}

}  // namespace korvane
