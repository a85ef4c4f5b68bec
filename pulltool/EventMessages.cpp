/*
 * Maps event identifiers to fixed message templates and fills their %1 and %2 markers from a list
 * of strings. The lookup scans a constant table in order, and the first entry with a matching id
 * wins. An unknown id yields an empty template, so the formatted message is then empty as well.
 */
#include "EventMessages.h"

namespace korvane::oskelt {

namespace {

// Each text is a string literal, so the views held here stay valid for the whole program and can
// be returned as they are.
struct Entry {
    uint32_t id;
    std::string_view text;
};

// The quote after "message text" in 0xC000010F is part of the published text.
constexpr Entry kTable[] = {
    {event::kDelivered, "Message from %1 successfully pulled and sent to %2"},
    {event::kNetworkStartup, "Unable to initialise winsock.dll, aborting with mailbox intact"},
    {event::kPopConnect, "Unable to connect to pop server '%1' on socket '%2', aborting with mailbox intact"},
    {event::kPopSignon, "Invalid signon response '%1' from pop server, aborting with mailbox intact"},
    {event::kPopUser,
     "Invalid reply '%1' from pop server in response to 'USER %2', aborting with mailbox intact"},
    {event::kPopPass,
     "Invalid reply '%1' from pop server in response to 'PASS <password>', aborting with mailbox intact"},
    {event::kPopStat,
     "Invalid reply '%1' from pop server in response to 'STAT', aborting with mailbox intact"},
    {event::kSmtpConnect,
     "Unable to connect to smtp server '%1' on socket '%2', aborting with mailbox intact"},
    {event::kSmtpSignon, "Invalid signon response '%1' from smtp server, aborting with mailbox intact"},
    {event::kSmtpHelo,
     "Invalid reply '%1' from smtp server in response to 'HELO %2', aborting with mailbox intact"},
    {event::kSmtpQuit,
     "Invalid reply '%1' from smtp server in response to 'QUIT', aborting with mailbox intact"},
    {event::kPopQuit,
     "Invalid reply '%1' from pop server in response to 'QUIT', aborting with mailbox intact"},
    {event::kPopRetr,
     "Invalid reply '%1' from pop server in response to 'RETR %2', aborting with mailbox intact"},
    {event::kPopDele,
     "Invalid reply '%1' from pop server in response to 'DELE %2', aborting with mailbox intact"},
    {event::kSmtpData,
     "Invalid reply '%1' from smtp server in response to 'DATA', aborting with mailbox intact"},
    {event::kSmtpMailFrom,
     "Invalid reply '%1' from smtp server in response to 'MAIL FROM: <%2>', aborting with mailbox intact"},
    {event::kSmtpMessageText,
     "Invalid reply '%1' from smtp server in response to message text', aborting with mailbox intact"},
    {event::kTimeout, "Timeout occured whilst %1"},
    {event::kSmtpRcptTo,
     "Invalid reply '%1' from smtp server in response to 'RCPT TO: <%2>', aborting with mailbox intact"},
};

}  // namespace

std::string_view EventMessageTemplate(uint32_t id) {
    for (const Entry& entry : kTable) {
        if (entry.id == id)
            return entry.text;
    }
    return {};
}

std::string FormatEventMessage(uint32_t id, const std::vector<std::string>& strings) {
    const std::string_view text = EventMessageTemplate(id);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only %1 and %2 are markers; a % followed by anything else, or standing at the very end,
        // is copied as it is.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            const size_t index = static_cast<size_t>(text[i + 1] - '1');
            // A marker with no matching string expands to nothing: with the strings {"a"}, the
            // text "'%1' on socket '%2'" becomes "'a' on socket ''".
            if (index < strings.size())
                out += strings[index];
            // This steps over the digit so that it is not copied after the expansion.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace korvane::oskelt
