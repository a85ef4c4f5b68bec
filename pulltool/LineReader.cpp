#include "LineReader.h"

namespace korvane::oskelt {

LineReader::LineReader(Receive receive) : receive_(std::move(receive)) {}

bool LineReader::FillBuffer() {
    const long received = receive_(buffer_.data(), buffer_.size());
    if (received <= 0)
        return false;
    readPos_ = 0;
    dataEnd_ = static_cast<std::size_t>(received) < buffer_.size() ? static_cast<std::size_t>(received)
                                                                   : buffer_.size();
    return true;
}

int LineReader::GetChar() {
    if (ended_)
        return kEnd;
    if (readPos_ == dataEnd_ && !FillBuffer()) {
        ended_ = true;
        return kEnd;
    }
    return static_cast<unsigned char>(buffer_[readPos_++]);
}

std::size_t LineReader::ReadLine(std::string& piece, std::size_t size, bool& terminated,
                                 std::string_view terminator) {
    terminated = false;
    piece.clear();
    if (size <= 1 || terminator.empty())
        return 0;
    const std::size_t limit = size - 1;
    std::size_t matched = 0;

    // Takes the begun terminator bytes back out of the piece once the whole terminator has been seen.
    auto complete = [&] {
        piece.resize(piece.size() - (matched - 1));
        terminated = true;
        return piece.size();
    };

    while (piece.size() < limit) {
        const int c = GetChar();
        if (c == kEnd)
            return piece.size();
        const char byte = static_cast<char>(c);
        if (byte == terminator[matched]) {
            ++matched;
            if (matched == terminator.size())
                return complete();
        } else {
            // A byte that breaks a begun terminator may begin a new one: "\r\r\n" ends at its last two bytes.
            matched = byte == terminator[0] ? 1 : 0;
            if (matched == terminator.size())
                return complete();
        }
        piece.push_back(byte);
    }

    while (matched > 0) {
        const int c = GetChar();
        if (c == kEnd)
            return piece.size();
        if (static_cast<char>(c) != terminator[matched]) {
            --readPos_;  // the byte just handed out is still in the buffer
            return piece.size();
        }
        ++matched;
        if (matched == terminator.size())
            return complete();
    }
    return piece.size();
}

}  // namespace korvane::oskelt
