#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "LineReader.h"
#include "Resolver.h"

namespace korvane::oskelt {

// A blocking TCP client connection to a mail server: line reading through a large receive buffer and
// sends that either go out whole or fail. It has no time-outs of its own; the watchdog ends a step that
// waits too long.
//
// A failed send gives the sending up for good: every later send fails at once, so nothing more reaches the
// peer, in particular no end-of-data line that would let it deliver a cut-off message. Reads from then on
// never wait: they take what the peer had sent before the connection broke (a server's "421" closing
// words, say) and then report the end.
class MailConnection {
public:
    explicit MailConnection(Resolver& resolver);
    ~MailConnection();
    MailConnection(const MailConnection&) = delete;
    MailConnection& operator=(const MailConnection&) = delete;

    // Connects to a host (a dotted IPv4 address is used as it is; anything else is looked up) and a port
    // found by service name. 0 on success, else a non-zero error code.
    int Connect(const std::string& host, const std::string& service, const char* protocol = nullptr);

    // Shuts both directions down, once connected.
    void Shutdown();

    // Sends every byte or fails. Short writes and interruptions are resumed; a closed peer gives false,
    // never a signal. Queued bytes go out first.
    bool Send(std::string_view bytes);
    // Adds to the queue, sending when it has grown large; the queue goes out with the next Send or Flush.
    // Lets a message's lines leave in large writes while the bytes on the wire stay the same.
    bool Queue(std::string_view bytes);
    // The same, with `write` appending straight to the queue, so the bytes are not copied once more.
    template <class Write>
    bool QueueWith(Write&& write) {
        if (sendFailed_)
            return false;
        write(queued_);
        return queued_.size() < kQueueLimit || Flush();
    }
    bool Flush();
    std::size_t queuedBytes() const { return queued_.size(); }
    // Gives the connection up: nothing queued or later is sent, nothing more is read, and the peer sees the
    // connection close.
    void Abort();

    // While set, `flush` runs before every receive: what waits to go out elsewhere leaves before this
    // connection may wait for more. Empty: nothing.
    void FlushBeforeReceive(std::function<void()> flush) { beforeReceive_ = std::move(flush); }

    LinePiece ReadPiece(std::size_t size) { return reader_.ReadPiece(size); }
    std::size_t ReadLine(std::string& piece, std::size_t size, bool& terminated) {
        return reader_.ReadLine(piece, size, terminated);
    }
    int GetChar() { return reader_.GetChar(); }
    LineReader& reader() { return reader_; }

    // What the peer has sent and no read has taken yet, as far as it has been received; empty once the
    // connection has ended. Before a command, a server in step has sent nothing, here or below.
    std::string_view Received() const { return ended() ? std::string_view() : reader_.Unread(); }
    // The start of what waits for this connection in the system's buffer (at most 256 bytes), looked at
    // without waiting and left there; empty when nothing waits, the peer has closed or the connection ended.
    std::string Waiting() const;
    // Whether bytes wait in the system's buffer for any of the connections: one look for all of them.
    static bool AnyWaiting(std::span<const MailConnection* const> connections);

    bool connected() const { return connected_; }
    bool ended() const { return reader_.ended(); }
    bool sendFailed() const { return sendFailed_; }
    // Nothing more can pass in step: the connection ended, or a send to the peer failed.
    bool lost() const { return ended() || sendFailed_; }

    // The dotted-decimal parse: the address in network byte order, or INADDR_NONE.
    static uint32_t ParseAddress(const std::string& text);

    static constexpr std::size_t kQueueLimit = 64 * 1024;

private:
    long Receive(char* into, std::size_t capacity);
    void StopSending();

    Resolver& resolver_;
    int socket_ = -1;
    bool connected_ = false;
    bool sendFailed_ = false;
    std::string queued_;
    std::function<void()> beforeReceive_;
    LineReader reader_;
};

}  // namespace korvane::oskelt
