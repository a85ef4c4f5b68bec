#include "SmtpLineEncoder.h"

namespace korvane::oskelt {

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
    // was not followed by LF: so every CR and LF met here is a bare one.
    for (const char c : piece) {
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            atLineStart_ = true;
            continue;
        }
        if (atLineStart_ && c == '.')
            out += '.';
        atLineStart_ = false;
        out += c;
    }
    if (terminated)
        out += "\r\n";
}

}  // namespace korvane::oskelt
