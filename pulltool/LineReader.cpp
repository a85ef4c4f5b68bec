#include "LineReader.h"

#include <cstring>

namespace korvane::oskelt {

LineReader::LineReader(Receive receive)
    : receive_(std::move(receive)), buffer_(std::make_unique<char[]>(kBufferSize)) {}

bool LineReader::Fill() {
    if (ended_)
        return false;
    // A piece needs at most a few hundred bytes in one run, so what is moved here is short.
    if (readPos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + readPos_, dataEnd_ - readPos_);
        dataEnd_ -= readPos_;
        readPos_ = 0;
    }
    const long received = receive_(buffer_.get() + dataEnd_, kBufferSize - dataEnd_);
    if (received <= 0) {
        ended_ = true;
        return false;
    }
    dataEnd_ += static_cast<std::size_t>(received) < kBufferSize - dataEnd_
                    ? static_cast<std::size_t>(received)
                    : kBufferSize - dataEnd_;
    return true;
}

int LineReader::GetChar() {
    if (ended_ || (readPos_ == dataEnd_ && !Fill()))
        return kEnd;
    return static_cast<unsigned char>(buffer_[readPos_++]);
}

LinePiece LineReader::Take(std::size_t count, bool terminated, std::size_t consumed) {
    const LinePiece piece{std::string_view(buffer_.get() + readPos_, count), terminated};
    readPos_ += consumed;
    return piece;
}

LinePiece LineReader::ReadPiece(std::size_t size) {
    if (size <= 1 || ended_)
        return {};
    const std::size_t limit = size - 1;
    // Looks at no more than a piece and the byte after it, once that much has arrived: a CR LF whose CR
    // lies within the limit ends the piece there; else the piece is `limit` bytes long, unless its last
    // byte is a CR and the next one (still to come) is LF.
    for (std::size_t searched = 1;;) {
        const char* const data = buffer_.get() + readPos_;
        const std::size_t available = dataEnd_ - readPos_;
        const std::size_t window = available < limit + 1 ? available : limit + 1;
        for (std::size_t at = searched; at < window;) {
            const void* lf = std::memchr(data + at, '\n', window - at);
            if (lf == nullptr)
                break;
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
            if (data[end - 1] == '\r')
                return Take(end - 1, true, end + 1);
            at = end + 1;
        }
        if (available >= limit && (data[limit - 1] != '\r' || available > limit))
            return Take(limit, false, limit);
        searched = window > 1 ? window : 1;
        if (!Fill())
            return Take(dataEnd_ - readPos_, false, dataEnd_ - readPos_);
    }
}

std::size_t LineReader::ReadLine(std::string& piece, std::size_t size, bool& terminated) {
    const LinePiece read = ReadPiece(size);
    piece.assign(read.bytes);
    terminated = read.terminated;
    return piece.size();
}

}  // namespace korvane::oskelt
