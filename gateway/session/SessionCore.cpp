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
    if (ended_ || client_ != ClientEnd::Open)
        return;
    splitter_.append(bytes);
    if (handlingClient_)
        return;
    handleClientLines();
    settle();
}

void SessionCore::clientInputEnded() {
    if (ended_ || client_ != ClientEnd::Open)
        return;
    client_ = ClientEnd::InputEnded;
    if (handlingClient_)
        return;  // the line being handled, and those queued behind it, go first
    handleClientLines();
    settle();
}

void SessionCore::clientClosed() {
    if (ended_ || client_ == ClientEnd::Left || client_ == ClientEnd::Gone)
        return;
    if (client_ == ClientEnd::Closing) {
        clientOver();  // nothing of it was to be handled any more
    } else {
        client_ = ClientEnd::Left;
        if (handlingClient_)
            return;
        handleClientLines();
    }
    settle();
}

// Hands out every queued line, also those that arrive meanwhile, in order, until the connection is closed.
void SessionCore::handleClientLines() {
    Busy busy(handlingClient_);
    while (!ended_ && clientLinesHandled()) {
        std::optional<LinePiece> piece = splitter_.next();
        if (!piece)
            break;
        handleClientPiece(*piece);
    }
    // A last line without its line end still belongs to the server once the session relays.
    if (!ended_ && relaying_ && (client_ == ClientEnd::InputEnded || client_ == ClientEnd::Left)) {
        if (std::optional<LinePiece> rest = splitter_.takeRest())
            handleClientPiece(*rest);
    }
}

// What the ends of the two sides leave of the session, once no line of the mail program is being handled.
void SessionCore::settle() {
    if (ended_ || handlingClient_)
        return;
    switch (client_) {
        case ClientEnd::Open:
        case ClientEnd::Closing:
            return;
        case ClientEnd::InputEnded:
            // It gets what it still waits for, and then its connection is closed; the server's goes first,
            // as after QUIT.
            if (awaitingPassword_ || serverOwes())
                return;
            endServer(true);
            closeClient();
            return;
        case ClientEnd::Left:
            clientOver();
            // As it went, its server owed it nothing: the server connection goes with it, as its part of
            // the session's end.
            if (!serverOwes()) {
                endServer(false);
                ended_ = true;
            }
            return;
        case ClientEnd::Gone:
            // The session has outlived its mail program while the server owed an answer to what it sent.
            if (serverOwes())
                return;
            endServer(true);
            ended_ = true;
            return;
    }
}

// The mail program's connection is over and everything it sent has been handled.
void SessionCore::clientOver() {
    client_ = ClientEnd::Gone;
    inAttachment_ = false;
    awaitingPassword_ = false;
    WipeSecret(typedPassword_);
    io_.report(true, kDisconnected);
}

// The server still owes an answer: to the mail program's greeting while it is there to get it, or to what
// was relayed, whoever is left to get it.
bool SessionCore::serverOwes() const {
    if (!serverOpen())
        return false;
    if (!passThrough_)
        return clientPresent();
    return !due_.empty();
}

void SessionCore::closeClient() {
    if (!clientPresent())
        return;
    client_ = ClientEnd::Closing;
    io_.closeClient();
}

// The gateway's last word to a mail program that is still there, then its close; false when none is.
bool SessionCore::answerAndCloseClient(std::string_view reply) {
    if (!clientPresent())
        return false;
    io_.sendToClient(reply);
    closeClient();
    return true;
}

void SessionCore::abortClient() {
    if (!clientPresent())
        return;
    client_ = ClientEnd::Closing;
    io_.abortClient();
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
    if (ended_ || !clientLinesHandled())
        return;

    if (relaying_) {
        if (!serverOpen()) {
            // The server has gone: the mail program learns it by losing its connection, as on a failed send.
            abortClient();
            return;
        }
        io_.sendToServer(line);
        followMessage(piece, role);
        return;
    }

    if (!piece.startsLine || !clientPresent())
        return;  // the rest of an over-long line, answered at its start; or nobody left to answer
    if (!piece.endsLine || !IsGreetingCommand(line)) {
        io_.sendToClient(kSyntaxError);
        return;
    }
    greeting(line);
}

void SessionCore::followMessage(const LinePiece& piece, LineRole role) {
    const bool wholeDataCommand =
        role == LineRole::Command && piece.wholeLine() && IsDataCommand(piece.bytes);
    // The server answers a command once its line has ended; a last line that never ends is answered by none.
    if (role != LineRole::Content && piece.endsLine)
        due_.push_back(wholeDataCommand ? SessionWait::DataReply : SessionWait::Reply);
    if (!piece.wholeLine())
        return;  // an over-long line is never a command, an empty line or the end mark
    switch (role) {
        case LineRole::Command:
            if (wholeDataCommand)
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
                due_.push_back(SessionWait::MessageReply);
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

// A mail program that ended its stream still waits for the answer to its greeting, with the prompt open as
// without it.
void SessionCore::passwordEntered(std::optional<std::string> password) {
    if (ended_ || !clientPresent() || !awaitingPassword_ || relaying_) {
        if (password)
            WipeSecret(*password);
        awaitingPassword_ = false;
        return;
    }
    awaitingPassword_ = false;
    if (!password) {
        io_.sendToClient(kPromptFailed);
    } else {
        WipeSecret(typedPassword_);
        typedPassword_ = std::move(*password);
        WipeSecret(*password);
        startHandshake(pendingHelo_);
    }
    settle();
}

void SessionCore::startHandshake(const std::string& heloLine) {
    ++generation_;
    heloLine_ = account_.UseEHLO ? ReplaceHeloCommand(heloLine) : heloLine;
    inAttachment_ = false;
    auth_ = AuthExchange(account_.Login, account_.Username);
    authPhase_ = AuthPhase::AwaitingHeloReply;
    passThrough_ = false;
    serverEof_ = false;
    handshake_.clear();
    handshakeScanned_ = 0;
    replies_ = ReplyScanner();
    due_.clear();
    serverQueue_.clear();
    pendingServer_ = 0;
    if (account_.Server.empty()) {
        server_ = ServerLink::None;
        io_.stopGateway();
        return;
    }
    server_ = ServerLink::Connecting;
    io_.connectServer(account_.Server, account_.Port);
}

// ---- The server's side -------------------------------------------------------------------------------
//
// Where the server's connection ends, the mail program's side is settled (its answer queued, its close
// asked for) before anything is reported: a report may let other events run, and a line the mail program
// sends meanwhile must meet a session that has already decided, not a server that is merely gone.

void SessionCore::serverData(std::string_view piece) {
    if (ended_ || !serverOpen() || serverEof_)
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
        settle();
    }
}

void SessionCore::serverClosed() {
    if (ended_ || !serverOpen() || serverEof_)
        return;
    serverEof_ = true;
    if (handlingServer_)
        return;  // what the server sent before it closed goes to the mail program first
    finishServer();
}

// The server has ended its connection. Whatever the mail program is left waiting for, it learns of the end:
// before its greeting is answered or with an answer or a message due, from the gateway's 421; after the
// server's own farewell (221, 421), by its connection closing. One that has all its answers keeps its
// connection until it closes it or sends its next line.
void SessionCore::finishServer() {
    serverEof_ = false;
    if (ended_ || !serverOpen())
        return;
    const bool answered = passThrough_;
    const bool awaited = clientAwaitsServer();
    const bool farewell = answered && (replies_.lastCode() == "221" || replies_.lastCode() == "421");
    forgetServer();
    if (!answered || awaited)
        answerAndCloseClient(kServerClosed);
    else if (farewell)
        closeClient();
    io_.report(true, kDisconnected);
    settle();
}

void SessionCore::serverFailed(std::string_view reason) {
    if (ended_ || server_ != ServerLink::Connecting) {
        serverClosed();  // it was made after all; its end is an end like any other
        return;
    }
    forgetServer();
    const bool told = answerAndCloseClient(ConnectFailedReply(reason));
    io_.report(true, "Cannot connect to " + account_.Server + ":" + std::to_string(account_.Port) + ": " +
                         std::string(reason));
    if (told) {
        io_.report(true, kDisconnected);
    } else {
        settle();
    }
}

void SessionCore::serverTimedOut(std::string_view reason) {
    if (ended_ || !serverOpen())
        return;
    forgetServer();
    answerAndCloseClient(TimedOutReply(reason));
    // The mail program's end may be reported between these two, while the first lets events run.
    io_.report(true, CutReport(reason));
    io_.report(true, kDisconnected);
    settle();
}

namespace {

// Only the reply's own line end may end it.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

}  // namespace

std::string SessionCore::ConnectFailedReply(std::string_view reason) {
    return "421 Cannot connect to the SMTP server (" + OneLine(reason) + "), closing connection\r\n";
}

std::string SessionCore::TimedOutReply(std::string_view reason) {
    std::string text = OneLine(reason);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return "421 " + text + ", closing connection\r\n";
}

// The session lets go of its server connection, which closes once what was sent to it has gone out.
void SessionCore::endServer(bool report) {
    if (!serverOpen())
        return;
    forgetServer();
    io_.closeServer();
    if (report)
        io_.report(true, kDisconnected);
}

// Nothing more of the server connection is handled.
void SessionCore::forgetServer() {
    server_ = ServerLink::None;
    inAttachment_ = false;
    serverQueue_.clear();
    pendingServer_ = 0;
    handshake_.clear();
    handshakeScanned_ = 0;
}

bool SessionCore::clientAwaitsServer() const {
    return relaying_ && (!passThrough_ || message_ != MessagePart::Commands || !due_.empty());
}

SessionWait SessionCore::awaitedReply() const {
    if (ended_ || !serverOpen())
        return SessionWait::None;
    if (server_ == ServerLink::Connecting)
        return SessionWait::Greeting;
    if (!passThrough_)
        return SessionWait::Reply;  // to HELO/EHLO, or to a message of the AUTH exchange
    return due_.empty() ? SessionWait::None : due_.front();
}

void SessionCore::handleServerPiece(const std::string& piece) {
    const unsigned long generation = generation_;
    io_.report(false, piece);
    if (ended_ || generation != generation_ || !serverOpen())
        return;
    if (passThrough_) {
        forwardToClient(piece);
        return;
    }

    handshake_ += piece;
    while (!passThrough_ && !ended_ && generation == generation_ && serverOpen()) {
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
    if (passThrough_ && !ended_ && generation == generation_ && serverOpen() && !handshake_.empty()) {
        std::string rest;
        rest.swap(handshake_);
        forwardToClient(rest);
    }
}

// A reply that does not end within the limit cannot be judged, nor passed on as an answer: the session ends
// with an answer of its own instead of the server's.
void SessionCore::failHandshake() {
    forgetServer();
    answerAndCloseClient(kReplyTooLong);
    io_.report(true, kDisconnected);
}

void SessionCore::handleHandshakeReply(const std::string& reply, const std::string& code) {
    if (server_ == ServerLink::Connecting) {
        if (!code.empty() && (code[0] == '4' || code[0] == '5')) {
            refusedGreeting(reply);
            return;
        }
        // Whatever else the server greets with is answered with the mail program's greeting.
        server_ = ServerLink::Greeted;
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

// A server that greets with a refusal ("421 too busy", "554 no service here") talks no further: the mail
// program gets the server's own words in answer to its greeting, and the session ends.
void SessionCore::refusedGreeting(const std::string& reply) {
    forgetServer();
    io_.closeServer();
    answerAndCloseClient(reply);
    io_.report(true, kDisconnected);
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
        bytes.remove_prefix(step.consumed);
        if (step.replyEnded)
            replyReceived();
    }
}

// A whole reply has gone to the mail program: it answers the oldest command the server still owed.
void SessionCore::replyReceived() {
    if (due_.empty())
        return;  // nothing asked for it, as for a 421 before the server closes
    const SessionWait answered = due_.front();
    due_.pop_front();
    // A refused DATA begins no message: what the mail program sends next are commands again.
    if (answered == SessionWait::DataReply && message_ == MessagePart::Header &&
        replies_.lastCode().rfind('3', 0) != 0) {
        message_ = MessagePart::Commands;
    }
}

const std::string& SessionCore::passwordInUse() const {
    return account_.EnterPassword ? typedPassword_ : account_.Password;
}

}  // namespace korvane
