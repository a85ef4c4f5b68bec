/*
 * Keeps the whole usage text as one constant, so every call returns the same characters for the
 * caller to print unchanged.
 */
#include "UsageText.h"

namespace korvane::oskelt {

std::string_view UsageText() {
    // The spellings "receipient" are part of the tool's published text.
    static constexpr std::string_view kText =
        "oskelt v1.05\n"
        "\n"
        "usage:\n"
        "   oskelt <popsrvr> <user> <pass> <options>\n"
        "\n"
        "where:\n"
        "   <popsrvr> = pop server address\n"
        "   <user>    = pop account name\n"
        "   <pass>    = pop account password\n"
        "   <options> = any of:-\n"
        "       /s:smtp server address\n"
        "           default = local machine\n"
        "       /ps:pop server socket\n"
        "           default = pop3\n"
        "       /ss:smtp server socket\n"
        "           default = smtp\n"
        "       /le   = write error events to event log\n"
        "       /lw   = write warning events to event log\n"
        "       /li   = write info events to event log\n"
        "       /t:timeout in seconds\n"
        "           default = 10\n"
        "       /to:recipient\n"
        "           deliver all mail to this address\n"
        "       /r:custom receipient field\n"
        "           header field that will contain\n"
        "           receipient\n";
    // Returning a view copies no text; the caller must not expect a terminating null beyond the
    // view's length.
    return kText;
}

}  // namespace korvane::oskelt
