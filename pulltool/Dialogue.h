#pragma once

#include <string>

#include "Resolver.h"
#include "RunContext.h"

namespace korvane::oskelt {

// The whole conversation of one run: sign-on to the POP3 server, the message count, the SMTP server's
// greeting and HELO, one transfer per waiting message, and the two QUITs.
//
// When the POP3 side fails the run ends without QUIT to the POP3 server, so it deletes nothing; deletions
// take effect only through the final QUIT.
void RunDialogue(const std::string& localHostName, Resolver& resolver, RunContext& run);

}  // namespace korvane::oskelt
