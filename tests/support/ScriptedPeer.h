#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Patience.h"

namespace korvane::test {

// A TCP peer on 127.0.0.1 that plays a script to whoever connects and records every byte it receives.
// It stands in for a POP3 or SMTP server (or a mail program) where a test needs exact bytes or exact
// misbehaviour. Every wait is bounded, so a test never hangs on it; the bounds are minutes, since only a
// fault should reach them, and ending the peer cuts whatever it still waits for.
//
//   ScriptedPeer peer;
//   peer.send("+OK ready\r\n").expectLine().send("+OK\r\n").close();
//   peer.start();
//   ... connect to peer.port() ...
//   peer.waitDone();
//   EXPECT_EQ(peer.received(), "USER x\r\n");
class ScriptedPeer {
public:
    // Answers one received line (without its CR LF); nullopt closes the connection.
    using Responder = std::function<std::optional<std::string>(const std::string& line)>;

    explicit ScriptedPeer(std::chrono::milliseconds stepTimeout = kPatience);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // Script steps, played in order for every accepted connection.
    ScriptedPeer& send(std::string bytes);
    // Sends the pieces one by one with a pause between them, so the other side sees separate reads.
    ScriptedPeer& sendPieces(std::vector<std::string> pieces,
                             std::chrono::milliseconds gap = std::chrono::milliseconds(30));
    ScriptedPeer& expectLine();                       // waits for one CR LF line
    ScriptedPeer& expectLines(int count);             // waits for that many CR LF lines
    ScriptedPeer& readUntil(std::string terminator);  // waits until the terminator has been received
    ScriptedPeer& pause(std::chrono::milliseconds duration);
    ScriptedPeer& close();  // closes the connection at once (what remains of the script is skipped)
    // Runs `action` at this point of the script: to tell another peer how far this one is, or to wait for
    // it (the action bounds its own wait).
    ScriptedPeer& call(std::function<void()> action);
    // After the steps, answer each further CR LF line with the responder until it returns nullopt or the
    // other side closes.
    ScriptedPeer& respond(Responder responder);

    // How many connections to accept one after the other (default 1).
    ScriptedPeer& connections(int count);

    // Listens on 127.0.0.1 at `port`, or at a free port when it is 0.
    void start(uint16_t port = 0);
    uint16_t port() const { return port_; }

    // Waits until every connection has been served; false when it timed out.
    bool waitDone(std::chrono::milliseconds limit = kPatience);
    // Waits until what was received holds `text`; false when it timed out.
    bool waitReceived(const std::string& text, std::chrono::milliseconds limit = kPatience);

    std::string received() const;                    // all connections, in order
    std::string receivedOn(int connection) const;    // one connection (0-based)
    std::vector<std::string> receivedLines() const;  // received() split at CR LF (terminators removed)
    int acceptedConnections() const;
    bool timedOut() const;  // a step waited longer than the step time-out

private:
    struct Step {
        enum class Kind { Send, ExpectLines, ReadUntil, Pause, Close, Call };
        explicit Step(Kind k, std::string b = {}) : kind(k), bytes(std::move(b)) {}
        Kind kind;
        std::string bytes;
        int count = 0;
        std::chrono::milliseconds duration{0};
        std::function<void()> action;
    };

    void serve();
    bool playConnection(int fd, int index);
    bool readMore(int fd, int index);
    enum class Wait { Ready, TimedOut, Stopping };
    // Waits until `fd` (none when negative) is readable, the limit passed or the peer is being ended.
    Wait waitReadable(int fd, std::chrono::milliseconds limit);
    // One step's wait for `fd`: true when it is readable; a time-out is recorded.
    bool waitStep(int fd);
    void appendReceived(int index, const char* data, size_t size);

    std::chrono::milliseconds stepTimeout_;
    std::vector<Step> steps_;
    Responder responder_;
    int connections_ = 1;
    int listenFd_ = -1;
    int stopFd_ = -1;  // readable once the peer is being ended
    uint16_t port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable doneCv_;
    std::condition_variable receivedCv_;
    bool done_ = false;
    bool timedOut_ = false;
    int accepted_ = 0;
    std::vector<std::string> received_;
    size_t consumed_ = 0;  // bytes of the current connection already matched by expect steps
};

}  // namespace korvane::test
