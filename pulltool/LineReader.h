#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvane::oskelt {

// The receiving half of a mail connection: a 4096-byte buffer filled by one receive at a time, handed out
// byte by byte, and read in lines up to a terminator with a size limit.
class LineReader {
public:
    // Receives at most `capacity` bytes into `into`: the count, 0 when the peer closed, negative on failure.
    // It may block; nothing here has a time-out (the watchdog ends a read that waits too long).
    using Receive = std::function<long(char* into, std::size_t capacity)>;

    static constexpr std::size_t kBufferSize = 4096;
    static constexpr int kEnd = -1;

    explicit LineReader(Receive receive);

    // The next byte (0-255), or kEnd once the peer has closed or a receive failed; from then on always kEnd.
    int GetChar();

    // Reads one line, or one piece of a longer line, into `piece`: at most size - 1 bytes, the terminator
    // not included. `terminated` tells whether the terminator followed. A terminator begun at the limit is
    // finished before the piece ends, so it is never split between two pieces; a byte that breaks it stays
    // unread for the next call. Joining the pieces of a line and putting the terminator behind the last
    // gives back the received bytes unchanged. At the end of data the piece holds what had arrived and
    // ended() is set.
    std::size_t ReadLine(std::string& piece, std::size_t size, bool& terminated, std::string_view terminator);

    bool ended() const { return ended_; }

    // Makes every further read report the end at once (the connection was given up).
    void MarkEnded() { ended_ = true; }

private:
    bool FillBuffer();

    Receive receive_;
    std::array<char, kBufferSize> buffer_{};
    std::size_t readPos_ = 0;
    std::size_t dataEnd_ = 0;
    bool ended_ = false;
};

}  // namespace korvane::oskelt
