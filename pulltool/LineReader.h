#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace korvane::oskelt {

// One piece of a line: at most the size asked for, and whether the line's CR LF followed it. The bytes
// are a view into the reader's buffer, good until the next read.
struct LinePiece {
    std::string_view bytes;
    bool terminated = false;
};

// The receiving half of a mail connection: a large buffer filled by one receive at a time, read in lines
// that end in CR LF, each handed out in pieces of at most a given size.
class LineReader {
public:
    // Receives at most `capacity` bytes into `into`: the count, 0 when the peer closed, negative on failure.
    // It may block; nothing here has a time-out (the watchdog ends a read that waits too long).
    using Receive = std::function<long(char* into, std::size_t capacity)>;

    static constexpr std::size_t kBufferSize = 64 * 1024;
    static constexpr int kEnd = -1;

    explicit LineReader(Receive receive);

    // The next byte (0-255), or kEnd once the peer has closed or a receive failed; from then on always kEnd.
    int GetChar();

    // Reads one line, or one piece of a longer line: at most size - 1 bytes, the CR LF not included. A CR
    // LF begun at the limit is finished before the piece ends, so it is never split between two pieces;
    // a byte that breaks it is left for the next piece. Joining the pieces of a line and putting CR LF
    // behind the last gives back the received bytes unchanged. At the end of data the piece holds what
    // had arrived and ended() is set. Size 1 reads nothing; a size must stay far below kBufferSize.
    LinePiece ReadPiece(std::size_t size);

    // ReadPiece, with the piece copied into `piece`; returns its length.
    std::size_t ReadLine(std::string& piece, std::size_t size, bool& terminated);

    bool ended() const { return ended_; }

    // What has been received and not yet read, without receiving more.
    std::string_view Unread() const { return {buffer_.get() + readPos_, dataEnd_ - readPos_}; }

    // Makes every further read report the end at once (the connection was given up).
    void MarkEnded() { ended_ = true; }

private:
    // Receives more behind what is unread, first moving the unread bytes to the front. False at the end.
    bool Fill();
    LinePiece Take(std::size_t count, bool terminated, std::size_t consumed);

    Receive receive_;
    std::unique_ptr<char[]> buffer_;
    std::size_t readPos_ = 0;
    std::size_t dataEnd_ = 0;
    bool ended_ = false;
};

}  // namespace korvane::oskelt
