#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Piece of the mail program's stream: normally one whole line with its CR LF. A line longer than the cap
// comes as several pieces, so that a peer that never ends its line cannot make memory grow without limit.
struct LinePiece {
    std::string_view bytes;  // inside the splitter: valid until its next call of next() or takeRest()
    bool startsLine = true;
    bool endsLine = true;

    bool wholeLine() const { return startsLine && endsLine; }
};

// Splits at CR LF only: a bare LF or a bare CR is part of the line, as SMTP has it. Pieces are handed out as
// views, not copies; bytes appended while a piece is being handled (a handler may let other events run)
// wait beside the buffer, so the piece stays as it was.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t maxLine);

    void append(std::string_view bytes);
    std::optional<LinePiece> next();
    // What is left without a line end, when the connection ends.
    std::optional<LinePiece> takeRest();
    // Bytes appended and not yet handed out.
    std::size_t buffered() const { return buffer_.size() - start_ + waiting_.size(); }

private:
    LinePiece take(std::size_t length, bool endsLine);
    void settle();
    void compact();

    std::size_t maxLine_;
    std::string buffer_;
    std::size_t start_ = 0;    // first byte not yet handed out
    std::size_t scanned_ = 0;  // bytes from start_ known to hold no CR LF
    bool inLongLine_ = false;  // the pieces handed out so far end inside one line
    bool pieceOut_ = false;    // a piece handed out may still be in use
    std::string waiting_;      // appended while a piece was out
};

}  // namespace korvane
