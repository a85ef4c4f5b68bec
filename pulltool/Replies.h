#pragma once

#include <string_view>

#include "LineReader.h"
#include "RunContext.h"

namespace korvane::oskelt {

// Lines are read in pieces of at most this many bytes; longer lines are cut where the rules say so.
inline constexpr std::size_t kLineBufferSize = 256;

// What a POP3 reply says.
enum class PopAnswer {
    Positive,   // it begins with "+OK" in any letter case
    Failed,     // it begins with "-ERR", or the connection ended before a whole line came
    OutOfStep,  // a whole line that begins with neither: no reply, so the server's stream has slipped
};

// Reads one POP3 reply line into run.replyText (its first 255 bytes; the rest of a longer line is read
// and dropped) and echoes it as "<< line".
PopAnswer PopReply(LineReader& pop, RunContext& run);

// The most of one SMTP reply that is kept. A server that says more is not one to go on with: reading it
// to its end could take all memory, and without its end nothing that follows can be told apart from it.
inline constexpr std::size_t kSmtpReplyLimit = 16 * 1024;

// Reads one SMTP reply, all its lines, into run.replyText (each line as CR LF + line) and returns its
// code: the number at its start, or 0 when there is none or the connection ended. A reply longer than
// kSmtpReplyLimit gives 0 too, a note of that at the end of the text, and the connection given up (every
// later read reports its end).
int SmtpReply(LineReader& smtp, RunContext& run);

// The SMTP reply code with which a server ends the session; it may send it at any moment before it closes,
// asked or not.
inline constexpr int kSmtpClosing = 421;

// Whether bytes an SMTP server sent unasked begin a reply with the code 421: its first three bytes "421" and
// a fourth that is no digit, so the code read off the whole reply cannot turn out another.
bool BeginsClosingReply(std::string_view bytes);

// Reads and drops the rest of a line whose first piece has been read. False when the connection ended.
bool DropRestOfLine(LineReader& reader);

}  // namespace korvane::oskelt
