#pragma once

#include <string>
#include <string_view>

namespace korvane::oskelt {

// Turns the pieces of a line received from the POP3 server into what is sent to the SMTP server.
//
// A POP3 line may hold a bare CR or a bare LF (only CR LF ends a line there). Sent on unchanged, an SMTP
// server that takes a bare LF for a line end could read ".<LF>" inside the message as its end and the
// text behind it as commands of ours. So every bare CR and bare LF goes out as CR LF, and a dot that then
// begins a line is doubled, as SMTP wants for lines that begin with a dot. A line without them goes out
// byte for byte: the POP3 server's dot-stuffing is the same as SMTP's.
class SmtpLineEncoder {
public:
    // Appends one piece to `out`. `firstPiece`: the piece begins a line; `terminated`: it ends the line.
    void Append(std::string& out, std::string_view piece, bool firstPiece, bool terminated);

private:
    bool atInsertedLineStart_ = false;
};

}  // namespace korvane::oskelt
