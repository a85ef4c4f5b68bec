#pragma once

#include <cstdint>

#include "MailConnection.h"
#include "Replies.h"
#include "RunContext.h"

namespace korvane::oskelt {

// The most of a message's header that is held for the choice of sender and recipient. Real headers stay
// far below it; a server that sends more is not let grow the tool's memory without end.
inline constexpr std::size_t kHeaderLimit = 1024 * 1024;

// Moves message `number` of the mailbox to the SMTP server: RETR, the header scan for sender and
// recipient, MAIL FROM, RCPT TO, DATA, the header and the body, and DELE only once the SMTP server has
// accepted the message. True when it was delivered and deleted; on any failure it stays in the mailbox,
// a header longer than kHeaderLimit included.
bool TransferMessage(MailConnection& pop, MailConnection& smtp, int32_t number, RunContext& run);

// DELE for one message that the SMTP server has accepted, unless either server has said more than it was
// asked: the acceptance would then be in doubt, and the run ends out of step.
PopAnswer PopDele(MailConnection& pop, MailConnection& smtp, int32_t number, RunContext& run);

// Reads and drops the rest of a retrieved message up to and including its "." line. False when the POP3
// connection ended first.
bool DrainMessage(MailConnection& pop, RunContext& run);

}  // namespace korvane::oskelt
