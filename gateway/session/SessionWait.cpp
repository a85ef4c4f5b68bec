/*
 * Turns the wait a session ran out of into the few words that say why it ended, with the limit
 * told in the largest whole unit that divides it exactly.
 */
#include "SessionWait.h"

namespace korvane {

namespace {

// The unit takes an "s" unless the count is exactly 1, so 0 gives "0 minutes" and 2 gives "2
// minutes".
std::string Count(long long n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// Limits are minutes in use and fractions of a second in tests; each is told in the largest whole unit.
std::string Duration(std::chrono::milliseconds limit) {
    // Examples: 120000 gives "2 minutes", 1000 gives "1 second", 1500 gives "1500 ms"; 0 skips
    // minutes because of the ms > 0 test and gives "0 seconds".
    const long long ms = limit.count();
    if (ms > 0 && ms % 60000 == 0)
        return Count(ms / 60000, "minute");
    if (ms % 1000 == 0)
        return Count(ms / 1000, "second");
    return std::to_string(ms) + " ms";
}

}  // namespace

std::string WaitRanOut(SessionWait wait, std::chrono::milliseconds limit) {
    const std::string within = " within " + Duration(limit);
    switch (wait) {
        case SessionWait::Greeting:
            return "no greeting from the SMTP server" + within;
        case SessionWait::Reply:
            return "no reply from the SMTP server" + within;
        case SessionWait::DataReply:
            return "no reply to DATA from the SMTP server" + within;
        case SessionWait::MessageReply:
            return "no reply to the end of the message from the SMTP server" + within;
        // The two waits for a peer to take data read "took no data for" rather than "within".
        case SessionWait::ServerTakes:
            return "the SMTP server took no data for " + Duration(limit);
        case SessionWait::ClientTakes:
            return "the mail program took no data for " + Duration(limit);
        case SessionWait::None:
            break;
    }
    // None, or any value outside the enum, falls through to a bare "waited within …".
    return "waited" + within;
}

}  // namespace korvane
