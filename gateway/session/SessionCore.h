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
    // The prompt's answer: the typed password, or nullopt when it was cancelled, closed or timed out.
    void passwordEntered(std::optional<std::string> password);

    // The real server has greeted and neither side has ended since.
    bool online() const { return online_; }
    // The AUTH exchange has been sent completely; both directions are relayed.
    bool relaying() const { return relaying_; }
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
    // The answer when the server cannot be reached, with the reason.
    static std::string ConnectFailedReply(std::string_view reason);

private:
    // Where the mail program's stream stands while relaying.
    enum class MessagePart { Commands, Header, Body };
    // What one line of the mail program is, which decides its rewrite and how the log shows it.
    enum class LineRole { Command, AuthCommand, AuthResponse, Content };
    enum class AuthPhase { AwaitingHeloReply, Exchange, AwaitingAnswer };

    void clientEnded(bool gone);
    void handleClientLines();
    void afterClientLines();
    void settleInputEnd();
    bool repliesDue() const;
    void closeClient();
    void handleClientPiece(const LinePiece& piece);
    LineRole roleOf(const LinePiece& piece);
    void followMessage(const LinePiece& piece, LineRole role);
    void reportClientLine(std::string_view text);
    void greeting(std::string_view line);
    void startHandshake(const std::string& heloLine);
    void finishClient();

    void handleServerPiece(const std::string& piece);
    void handleHandshakeReply(const std::string& reply, const std::string& code);
    void failHandshake();
    void sendAuthMessage(AuthMessage message);
    void finishServer();
    void forgetServer();
    bool clientAwaitsServer() const;
    void deliverAuthAnswer(const std::string& reply);
    void forwardToClient(std::string_view bytes);
    const std::string& passwordInUse() const;

    GatewayAccount account_;
    SessionSettings settings_;
    std::string viaSuffix_;
    SessionIo& io_;

    // The mail program's side.
    LineSplitter splitter_;
    bool handlingClient_ = false;
    bool inputEnded_ = false;     // the stream has ended; what is queued is still handled
    bool clientGone_ = false;     // the connection is over; the session ends once the queue is handled
    bool aborted_ = false;        // the connection is being cut; nothing more is handled
    bool closingClient_ = false;  // its close has been asked for; what it sends is no longer handled
    bool ended_ = false;
    bool relaying_ = false;
    bool inAttachment_ = false;
    MessagePart message_ = MessagePart::Commands;
    unsigned long commandsRelayed_ = 0;  // lines of the mail program that the server answers
    unsigned long repliesRelayed_ = 0;
    LineRole lineRole_ = LineRole::Command;  // of the line whose pieces are coming in
    bool clientAuth_ = false;                // the mail program has begun an AUTH exchange of its own
    unsigned long repliesBeforeClientAuth_ = 0;

    // The prompt.
    bool awaitingPassword_ = false;
    std::string pendingHelo_;
    std::string typedPassword_;

    // The server's side.
    unsigned long generation_ = 0;  // counts server connections, so data of a dropped one is ignored
    bool serverOpen_ = false;
    bool serverEof_ = false;
    bool online_ = false;
    bool greetingSeen_ = false;
    std::string heloLine_;
    AuthExchange auth_;
    AuthPhase authPhase_ = AuthPhase::AwaitingHeloReply;
    bool passThrough_ = false;  // the answer to the AUTH exchange has gone to the mail program
    std::string handshake_;     // server bytes of the handshake not yet taken as whole replies
    std::size_t handshakeScanned_ = 0;
    ReplyScanner replies_;
    std::deque<std::string> serverQueue_;
    std::size_t pendingServer_ = 0;  // bytes in serverQueue_
    bool handlingServer_ = false;
};

}  // namespace korvane
