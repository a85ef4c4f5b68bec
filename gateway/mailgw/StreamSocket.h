#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QHostInfo;
class QTimer;

namespace korvane {

// A TCP connection on the event loop, read and written straight through its descriptor.
//
// Every round trip of a relayed session passes the gateway twice, so what each pass costs adds up: here a
// pass is one wake-up, one read and one write. Writes go out at once; the loop watches for writability only
// while the system's buffer is full, and reading is switched off only while the session holds back (flow
// control), because each change of what the loop watches wakes it once more.
//
// The two directions end apart: the peer may end its stream and still read what is sent to it, and a
// write the peer no longer takes leaves what it sent before to be read. A socket carries one connection.
class StreamSocket final : public QObject {
    Q_OBJECT

public:
    enum class State { Unconnected, Connecting, Connected, Closing };

    explicit StreamSocket(QObject* parent = nullptr);
    // A connection the listener accepted; the socket owns the descriptor.
    StreamSocket(qintptr descriptor, QObject* parent);
    ~StreamSocket() override;
    StreamSocket(const StreamSocket&) = delete;
    StreamSocket& operator=(const StreamSocket&) = delete;

    // How long looking up the host's name, and then each of its addresses, may take before the next address
    // is tried or the connection counts as failed.
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{30000};
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }

    // Starts connecting in the background (the name looked up first when it is one; an IPv6 address may
    // name its scope by number or by interface): connected() follows, or disconnected() when no address of
    // the host takes the connection in time.
    void connectToHost(const std::string& host, int port);
    // Why the last connectToHost came to nothing, in a few words; empty while connecting and once connected.
    const std::string& connectFailure() const { return connectFailure_; }

    State state() const { return state_; }
    // The peer has ended its stream; it may still read what is written to it.
    bool inputEnded() const { return inputEnded_; }

    // One read of what has arrived, at most a read buffer full; empty when nothing is there or the stream has
    // ended (then endOfInput() follows, or disconnected() when nothing can be written either). The view holds
    // until the next read.
    std::string_view read();

    // Sends at once what the system takes; the rest goes out as the connection can take it, and
    // bytesWritten() says when all has gone.
    void write(std::string_view bytes);
    // Written and not yet taken by the system.
    std::size_t bytesToWrite() const { return out_.size() - outSent_; }
    // Everything the system has taken of what was written, since the connection was made.
    std::uint64_t bytesTaken() const { return bytesSent_; }
    // Of what the system took, the bytes the peer has not acknowledged yet; 0 once the connection is over.
    std::size_t bytesUnacknowledged() const;

    // Whether readyRead() is given while data waits. While it is not, what arrives waits in the system, the
    // end of the stream behind it.
    void setReading(bool on);

    // Closes once everything written has gone out, also when asked while still connecting.
    void disconnectFromHost();
    // Closes at once; what has not gone out is dropped.
    void abort();

    // The peer's dotted IPv4 address, or empty.
    std::string peerIPv4() const;

signals:
    void readyRead();
    void bytesWritten();
    // Given once, from the event loop, when the connection has been made.
    void connected();
    // The peer has ended its stream and everything it sent has been read; writing goes on. Given once, from
    // the event loop.
    void endOfInput();
    // The connection is over: both directions have ended, it failed, or it was closed here. Given once, from
    // the event loop, never from inside a call of the socket's own.
    void disconnected();

private:
    void adopt(int descriptor);
    void watch(int descriptor);
    void unwatch();
    void lookedUp(const QHostInfo& info);
    void tryNextAddress();
    void startConnectTimer();
    void connectTimedOut();
    void fail(std::string reason);
    void writable();
    void endInput();
    bool sendNow(std::string_view& bytes);
    void sendPending();
    void failWriting();
    void finishClosing();
    void close();

    int fd_ = -1;
    State state_ = State::Unconnected;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::vector<std::unique_ptr<QSocketNotifier>> retired_;
    bool reading_ = true;
    bool inputEnded_ = false;
    bool writeFailed_ = false;
    bool closeWhenConnected_ = false;
    std::string in_;
    std::string out_;
    std::size_t outSent_ = 0;
    std::uint64_t bytesSent_ = 0;

    std::vector<std::string> addresses_;  // still to try, as text
    int port_ = 0;
    int lookupId_ = -1;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    QTimer* connectTimer_ = nullptr;  // a child, made for the first connection
    std::string connectFailure_;
    bool disconnectQueued_ = false;
};

}  // namespace korvane
