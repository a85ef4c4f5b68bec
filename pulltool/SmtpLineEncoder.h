#pragma once

#include <string>
#include <string_view>

namespace korvane::oskelt {

// Turns the pieces of a line received from the POP3 server into what is sent to the SMTP server.
//
// A line is read as POP3 means it: a leading "." is the one the server added, and comes off (only the
// whole line "." is the end of the message). Then a bare CR or bare LF inside the line (only CR LF ends a
// line) goes out as CR LF, since an SMTP server that took a bare LF for a line end could read ".<LF>" as
// the end of the data and the text behind it as commands of ours. Last, every line that begins with "."
// gets it doubled, as SMTP wants. So nothing any POP3 server sends can end the SMTP data early, and the
// lines of a server that stuffs as it should go out byte for byte.
class SmtpLineEncoder {
public:
    // Appends one piece to `out`. `firstPiece`: the piece begins a line; `terminated`: it ends the line.
    void Append(std::string& out, std::string_view piece, bool firstPiece, bool terminated);

private:
    bool atLineStart_ = true;
};

}  // namespace korvane::oskelt
