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

// One mail program's connection to a gateway, bound to its sockets: the session core decides, this class
// moves the bytes.
//
// Socket events and the data log may run other events in the middle of a handler (the log writer lets
// pending window messages run), so ends are queued, and the session, its sockets and the object itself are
// freed by its lifetime guard only.
//
// The end of the mail program's stream ends only its input: the session goes on until it has every answer
// it waits for. The session ends once the mail program's connection is over and every line it sent has been
// handled; the server connection then only finishes taking what was sent to it. From the moment the mail
// program's side begins to end (its stream ends, it hangs up, its connection is closed), a session in which
// nothing moves for the linger time is cut.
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

    bool online() const { return !closing_ && !clientGone_ && core_.online(); }
    // Admitted and still connected: one of the gateway's served clients.
    bool served() const { return admission_ == Admission::Admitted && !closing_ && !clientGone_; }
    bool connected() const { return !clientGone_; }

private:
    enum class Admission { Pending, Admitted, Refused };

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
    void dropServer();
    void closeServerGracefully();
    void linger();
    std::uint64_t bytesMoved() const;
    void lingerExpired();
    template <typename Work>
    void guarded(bool clientSide, Work&& work);

    LifetimeGuard lifetime_;
    TMailGateway* gateway_;
    StreamSocket* client_;
    StreamSocket* server_ = nullptr;
    unsigned long serverGeneration_ = 0;
    SessionCore core_;
    std::chrono::milliseconds connectTimeout_;
    QTimer lingerTimer_;
    std::uint64_t movedWhenLingering_ = 0;
    Admission admission_ = Admission::Pending;
    bool closing_ = false;     // the mail program's connection is asked to close
    bool clientGone_ = false;  // the mail program's connection is over
    bool ended_ = false;       // the session has ended; the server connection finishes its sending
    bool clientGoneQueued_ = false;
    int handlers_ = 0;  // handlers of this session on the stack
    std::string toClient_;
    std::string toServer_;
};

}  // namespace korvane
