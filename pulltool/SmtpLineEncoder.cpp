#include "SmtpLineEncoder.h"

#include <cstring>

namespace korvane::oskelt {

namespace {

// Where the next CR or LF stands in `text`, or its length when there is none.
std::size_t NextLineEndByte(std::string_view text) {
    const void* cr = std::memchr(text.data(), '\r', text.size());
    const void* lf = std::memchr(text.data(), '\n', text.size());
    const char* first = static_cast<const char*>(cr == nullptr || (lf != nullptr && lf < cr) ? lf : cr);
    return first == nullptr ? text.size() : static_cast<std::size_t>(first - text.data());
}

}  // namespace

void SmtpLineEncoder::Append(std::string& out, std::string_view piece, bool firstPiece, bool terminated) {
    if (firstPiece) {
        if (terminated && piece == ".") {
            out += ".\r\n";
            return;
        }
        if (!piece.empty() && piece.front() == '.')
            piece.remove_prefix(1);
        atLineStart_ = true;
    }
    // A CR LF pair never stands inside a piece (it would have ended the line), and a piece that ends in CR
    // was not followed by LF: so every CR and LF met here is a bare one. What lies between them goes out
    // in one piece.
    while (!piece.empty()) {
        const std::size_t run = NextLineEndByte(piece);
        if (run > 0) {
            if (atLineStart_ && piece.front() == '.')
                out += '.';
            out.append(piece.data(), run);
            atLineStart_ = false;
        }
        if (run == piece.size())
            break;
        out += "\r\n";
        atLineStart_ = true;
        piece.remove_prefix(run + 1);
    }
    if (terminated)
        out += "\r\n";
}

}  // namespace korvane::oskelt
