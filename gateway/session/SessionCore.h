#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "AuthExchange.h"
#include "GatewayAccount.h"
#include "GatewayTexts.h"
#include "LineSplitter.h"
#include "ReplyScanner.h"
#include "SessionIo.h"
#include "SessionWait.h"

namespace korvane {

struct SessionSettings {
    std::string viaDomain = DefaultViaDomain();
    TextLookup texts;
    // Longer lines from the mail program are passed on in pieces, unchanged.
    std::size_t maxLine = 64 * 1024;
    // A server reply that grows beyond this during the handshake ends the session.
    std::size_t maxReply = 64 * 1024;
};

// One mail program's session with the gateway, without sockets: it greets nothing and owns no connection,
// it turns what arrives from either side into what the SessionIo must send, open or report.
//
// Its state belongs to this session alone (handshake, typed password, attachment filter), so sessions of one
// gateway may overlap. The reports may let other events run (the log writer lets pending window messages
// run): data that arrives meanwhile is queued and handled in order after the current line or piece.
//
// The session lasts while its server owes an answer to what the mail program sent, whether or not the mail
// program is still there to get it; how long the server may take is the time limits' to say
// (awaitedReply()), and the socket side ends the session through serverTimedOut() when one has run out.
class SessionCore {
public:
    SessionCore(GatewayAccount account, SessionSettings settings, SessionIo& io);

    // Bytes from the mail program, in any cut.
    void clientData(std::string_view bytes);
    // The mail program has ended its stream: it sends nothing more, and may still read. The session goes on
    // until the mail program has every answer it waits for, then closes its connection.
    void clientInputEnded();
    // The mail program's connection is over, both ways.
    void clientClosed();
    // One read from the server connection.
    void serverData(std::string_view piece);
    // The server connection has ended.
    void serverClosed();
    // The server connection could not be made (the name not found, refused, no answer in time); `reason`
    // says why in a few words. The mail program is told and its connection closed.
    void serverFailed(std::string_view reason);
    // The server kept the session waiting past a limit, and its connection has been dropped; `reason` says
    // which wait ran out, in a few words that begin in lower case (WaitRanOut). A mail program still there
    // is told so and its connection closed.
    void serverTimedOut(std::string_view reason);
    // The prompt's answer: the typed password, or nullopt when it was cancelled, closed or timed out.
    void passwordEntered(std::optional<std::string> password);

    // What the server owes now: its greeting, or the reply it gives next and what that reply answers; None
    // when it owes nothing or there is no server connection.
    SessionWait awaitedReply() const;
    // Whole replies the server has given on its connection so far.
    unsigned long serverReplies() const { return replies_.completedReplies(); }

    // The real server has greeted and neither side has ended since.
    bool online() const { return !ended_ && server_ == ServerLink::Greeted && client_ != ClientEnd::Gone; }
    // The AUTH exchange has been sent completely; both directions are relayed.
    bool relaying() const { return relaying_; }
    // Both sides are done: the mail program's connection is over and its server owes nothing more.
    bool ended() const { return ended_; }
    bool awaitingPassword() const { return awaitingPassword_; }
    // Bytes taken from either side and not yet handled: they count against the flow control of that side,
    // since handlers that let other events run may take more meanwhile.
    std::size_t pendingClientBytes() const { return splitter_.buffered(); }
    std::size_t pendingServerBytes() const { return pendingServer_ + handshake_.size(); }

    static constexpr std::string_view kSyntaxError = "500 Syntax error, command unrecognized\r\n";
    static constexpr std::string_view kPromptFailed = "500 Password entering cancelled or timed-out\r\n";
    static constexpr std::string_view kDisconnected = "Disconnected.";
    static constexpr std::string_view kReplyTooLong =
        "421 Reply of the SMTP server too long, closing connection\r\n";
    static constexpr std::string_view kServerClosed =
        "421 The SMTP server closed the connection, closing connection\r\n";
    // The answer when the server cannot be reached, with the reason.
    static std::string ConnectFailedReply(std::string_view reason);
    // The answer when the server kept the session waiting too long, with the reason.
    static std::string TimedOutReply(std::string_view reason);
    // The data log's line when the gateway ends a session whose peer kept it waiting too long.
    static std::string CutReport(std::string_view reason) { return "Session cut: " + std::string(reason); }

private:
    // How far the mail program's side has ended.
    enum class ClientEnd {
        Open,        // it sends and gets its answers
        InputEnded,  // it sends nothing more; what it sent is still handled and it still gets its answers
        Left,        // its connection is over; what it sent is still handled
        Closing,     // the gateway closes or cuts its connection; nothing more of it is handled
        Gone,        // its connection is over and everything it sent has been handled
    };
    // Where the session stands with its real server.
    enum class ServerLink {
        None,        // no connection, or the session has let go of it
        Connecting,  // the connection is being made and the server has not greeted yet
        Greeted,     // the handshake, then relaying
    };
    // Where the mail program's stream stands while relaying.
    enum class MessagePart { Commands, Header, Body };
    // What one line of the mail program is, which decides its rewrite and how the log shows it.
    enum class LineRole { Command, AuthCommand, AuthResponse, Content };
    enum class AuthPhase { AwaitingHeloReply, Exchange, AwaitingAnswer };

    bool clientPresent() const { return client_ == ClientEnd::Open || client_ == ClientEnd::InputEnded; }
    bool clientLinesHandled() const { return clientPresent() || client_ == ClientEnd::Left; }
    bool serverOpen() const { return server_ != ServerLink::None; }
    bool serverOwes() const;
    bool clientAwaitsServer() const;

    void handleClientLines();
    void settle();
    void clientOver();
    void closeClient();
    bool answerAndCloseClient(std::string_view reply);
    void abortClient();
    void handleClientPiece(const LinePiece& piece);
    LineRole roleOf(const LinePiece& piece);
    void followMessage(const LinePiece& piece, LineRole role);
    void reportClientLine(std::string_view text);
    void greeting(std::string_view line);
    void startHandshake(const std::string& heloLine);

    void handleServerPiece(const std::string& piece);
    void handleHandshakeReply(const std::string& reply, const std::string& code);
    void refusedGreeting(const std::string& reply);
    void failHandshake();
    void sendAuthMessage(AuthMessage message);
    void finishServer();
    void endServer(bool report);
    void forgetServer();
    void deliverAuthAnswer(const std::string& reply);
    void forwardToClient(std::string_view bytes);
    void replyReceived();
    const std::string& passwordInUse() const;

    GatewayAccount account_;
    SessionSettings settings_;
    std::string viaSuffix_;
    SessionIo& io_;
    bool ended_ = false;

    // The mail program's side.
    ClientEnd client_ = ClientEnd::Open;
    LineSplitter splitter_;
    bool handlingClient_ = false;
    bool relaying_ = false;
    bool inAttachment_ = false;
    MessagePart message_ = MessagePart::Commands;
    LineRole lineRole_ = LineRole::Command;  // of the line whose pieces are coming in
    bool clientAuth_ = false;                // the mail program has begun an AUTH exchange of its own
    unsigned long repliesBeforeClientAuth_ = 0;

    // The prompt.
    bool awaitingPassword_ = false;
    std::string pendingHelo_;
    std::string typedPassword_;

    // The server's side.
    ServerLink server_ = ServerLink::None;
    unsigned long generation_ = 0;  // counts server connections, so data of a dropped one is ignored
    bool serverEof_ = false;        // its end came while a piece was being handled, and waits its turn
    std::string heloLine_;
    AuthExchange auth_;
    AuthPhase authPhase_ = AuthPhase::AwaitingHeloReply;
    bool passThrough_ = false;  // the answer to the AUTH exchange has gone to the mail program
    std::string handshake_;     // server bytes of the handshake not yet taken as whole replies
    std::size_t handshakeScanned_ = 0;
    ReplyScanner replies_;
    // The replies the server owes to what was relayed, oldest first, each as what it answers.
    std::deque<SessionWait> due_;
    std::deque<std::string> serverQueue_;
    std::size_t pendingServer_ = 0;  // bytes in serverQueue_
    bool handlingServer_ = false;
};

}  // namespace korvane
