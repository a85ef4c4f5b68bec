#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "GatewayTimings.h"
#include "LifetimeGuard.h"
#include "SessionCore.h"
#include "SessionIo.h"

namespace korvane {

class StreamSocket;
class TMailGateway;

// One mail program's connection to a gateway, bound to its sockets: the session core decides what is sent
// and when a side ends, this class moves the bytes and keeps the time limits.
//
// Socket events and the data log may run other events in the middle of a handler (the log writer lets
// pending window messages run), so ends are queued, and the session, its sockets and the object itself are
// freed by its lifetime guard only.
//
// The session lasts while its server owes an answer to what the mail program sent, whether or not the mail
// program is still there, and ends once both sides are done. What it waits for has a limit of its own
// (GatewayTimings): the server's greeting and each reply, and each block of data a peer is to take from it;
// a peer that keeps within them keeps the session, however slowly it goes, and one that passes a limit ends
// the session, which then says why.
class TMailGWClient final : public QObject, private SessionIo {
    Q_OBJECT

public:
    TMailGWClient(TMailGateway& gateway, StreamSocket* client, GatewayAccount account,
                  SessionSettings settings, GatewayTimings timings);
    ~TMailGWClient() override;

    // Whoever works with the session while events may run holds a scope of it.
    LifetimeGuard& lifetime() { return lifetime_; }

    // Greets and starts serving the mail program.
    void admit(std::string_view banner);
    // Sends the text and closes; the session serves nothing.
    void refuse(std::string_view text);
    // Asks the mail program's connection to close; the session ends when it has.
    void close();
    // The gateway is going away: the connections are cut, nothing more is reported, and the session is
    // freed at once unless one of its handlers is on the stack.
    void detach();

    bool online() const { return link_ == ClientLink::Open && core_.online(); }
    // Admitted and still connected: one of the gateway's served clients.
    bool served() const { return admission_ == Admission::Admitted && link_ == ClientLink::Open; }
    bool connected() const { return link_ != ClientLink::Gone; }

private:
    enum class Admission { Pending, Admitted, Refused };
    // The mail program's connection as this side sees it end.
    enum class ClientLink { Open, Closing, Gone };
    // How far a connection has taken what was written to it: what the system took, and what of that the peer
    // has yet to acknowledge. Either changes as the peer takes more, however slowly it reads.
    struct Progress {
        std::uint64_t taken = 0;
        std::size_t unacknowledged = 0;
        bool operator==(const Progress&) const = default;
    };

    // SessionIo
    void sendToClient(std::string_view bytes) override;
    void sendToServer(std::string_view bytes) override;
    void connectServer(const std::string& host, int port) override;
    void closeServer() override;
    void abortClient() override;
    void closeClient() override;
    void askPassword(const PasswordRequest& request) override;
    void stopGateway() override;
    void report(bool client, std::string_view text) override;

    void readClient();
    void clientInputEnded();
    void readServer();
    void clientGone();
    void serverGone(unsigned long generation);
    void passwordAnswered(std::optional<std::string> password);
    void queueClientGone();
    void queueServerGone(unsigned long generation);
    void flushWrites();
    void settle();
    void updateFlow();
    std::size_t clientBacklog() const;
    std::size_t serverBacklog() const;
    bool serverConnected() const;
    void dropServer();

    SessionWait currentWait() const;
    void updateWait();
    void judgeOrUpdateWait();
    void startWait();
    void waitExpired();
    Progress progressOf(SessionWait wait) const;
    void cut(SessionWait wait);

    template <typename Work>
    void guarded(bool clientSide, Work&& work);

    LifetimeGuard lifetime_;
    TMailGateway* gateway_;
    StreamSocket* client_;
    StreamSocket* server_ = nullptr;
    unsigned long serverGeneration_ = 0;
    SessionCore core_;
    GatewayTimings timings_;
    Admission admission_ = Admission::Pending;
    ClientLink link_ = ClientLink::Open;
    bool clientGoneQueued_ = false;
    int handlers_ = 0;  // handlers of this session on the stack
    std::string toClient_;
    std::string toServer_;

    // The one wait whose limit runs: what it is, and where it stood when it began.
    QTimer waitTimer_;
    SessionWait wait_ = SessionWait::None;
    unsigned long waitReplies_ = 0;
    Progress waitProgress_;
    bool expiryDue_ = false;  // its limit ran out while a handler was at work
};

}  // namespace korvane
