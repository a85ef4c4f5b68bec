#include "LineSplitter.h"

#include <algorithm>

namespace korvane {

LineSplitter::LineSplitter(std::size_t maxLine) : maxLine_(std::max<std::size_t>(maxLine, 2)) {}

void LineSplitter::append(std::string_view bytes) {
    if (pieceOut_) {
        waiting_.append(bytes);
        return;
    }
    compact();
    buffer_.append(bytes);
}

// Drops what was handed out before the buffer grows, so a long session does not keep its whole history.
void LineSplitter::compact() {
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

// The piece handed out last is done with: what waited beside the buffer joins it.
void LineSplitter::settle() {
    pieceOut_ = false;
    if (waiting_.empty())
        return;
    compact();
    buffer_.append(waiting_);
    waiting_.clear();
}

LinePiece LineSplitter::take(std::size_t length, bool endsLine) {
    LinePiece piece{std::string_view(buffer_).substr(start_, length), !inLongLine_, endsLine};
    start_ += length;
    scanned_ = 0;
    inLongLine_ = !endsLine;
    pieceOut_ = true;
    return piece;
}

std::optional<LinePiece> LineSplitter::next() {
    settle();
    const std::size_t available = buffer_.size() - start_;
    // Only a line end within the cap counts; a CR at the end of what was scanned before may be the first
    // half of a CR LF split across reads, so the scan resumes one byte early.
    const std::string_view window = std::string_view(buffer_).substr(start_, std::min(available, maxLine_));
    const std::size_t end = window.find("\r\n", scanned_ > 0 ? scanned_ - 1 : 0);
    if (end != std::string_view::npos)
        return take(end + 2, true);
    if (available >= maxLine_) {
        std::size_t length = maxLine_;
        // Never cut between CR and LF: the pair stays the line end of the piece that carries it.
        if (buffer_[start_ + length - 1] == '\r')
            --length;
        return take(length, false);
    }
    scanned_ = available;
    return std::nullopt;
}

std::optional<LinePiece> LineSplitter::takeRest() {
    settle();
    if (start_ >= buffer_.size())
        return std::nullopt;
    return take(buffer_.size() - start_, false);
}

}  // namespace korvane
