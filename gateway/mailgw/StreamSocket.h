#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QHostInfo;

namespace korvane {

// A TCP connection on the event loop, read and written straight through its descriptor.
//
// Every round trip of a relayed session passes the gateway twice, so what each pass costs adds up: here a
// pass is one wake-up, one read and one write. Writes go out at once; the loop watches for writability only
// while the system's buffer is full, and reading is switched off only while the session holds back (flow
// control), because each change of what the loop watches wakes it once more.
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

    // Starts connecting in the background (the name looked up first when it is one): connected() follows,
    // or disconnected() when no address of the host takes the connection.
    void connectToHost(const std::string& host, int port);

    State state() const { return state_; }

    // One read of what has arrived, at most a read buffer full; empty when nothing is there or the stream has
    // ended (then the socket is unconnected and disconnected() follows). The view holds until the next read.
    std::string_view read();

    // Sends at once what the system takes; the rest goes out as the connection can take it, and
    // bytesWritten() says when all has gone.
    void write(std::string_view bytes);
    std::size_t bytesToWrite() const { return out_.size() - outSent_; }

    // Whether readyRead() is given while data waits.
    void setReading(bool on);

    // Closes once everything written has gone out.
    void disconnectFromHost();
    // Closes at once; what has not gone out is dropped.
    void abort();

    // The peer's dotted IPv4 address, or empty.
    std::string peerIPv4() const;

signals:
    void readyRead();
    void bytesWritten();
    void connected();
    // The connection is over: the peer ended it, it failed, or it was closed here. Given once, from the event
    // loop, never from inside a call of the socket's own.
    void disconnected();

private:
    void adopt(int descriptor);
    void watch(int descriptor);
    void unwatch();
    void lookedUp(const QHostInfo& info);
    void tryNextAddress();
    void writable();
    bool sendNow(std::string_view& bytes);
    void sendPending();
    void failWriting();
    void close();

    int fd_ = -1;
    State state_ = State::Unconnected;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::vector<std::unique_ptr<QSocketNotifier>> retired_;
    bool reading_ = true;
    bool writeFailed_ = false;
    std::string in_;
    std::string out_;
    std::size_t outSent_ = 0;
    std::vector<std::string> addresses_;  // still to try, as text
    int port_ = 0;
    int lookupId_ = -1;
    bool disconnectQueued_ = false;
};

}  // namespace korvane
