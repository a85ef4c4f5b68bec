/*
 * Checks the text each event id formats to. FormatEventMessage fills the id's template with the
 * insertion strings in order, and SyslogEventSink::ReportText puts the id in hex in front of that
 * text. Insertion strings are taken as plain text, and missing ones become empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventMessages.h"
#include "SyslogEventSink.h"

namespace korvane::oskelt {
namespace {

// One id, its insertion strings and the exact text expected from them.
struct EventCase {
    uint32_t id;
    std::vector<std::string> strings;
    const char* text;
};

TEST(EventMessages, EveryReportReadsAsPublished) {
    // Strings are listed in the order the texts use them: a reply first, then the command
    // argument, as with RETR and DELE, which take the message number second. The PASS text shows
    // "<password>" in place of any string.
    const EventCase cases[] = {
        {event::kDelivered, {"a@x", "b@y"}, "Message from a@x successfully pulled and sent to b@y"},
        {event::kNetworkStartup, {}, "Unable to initialise winsock.dll, aborting with mailbox intact"},
        {event::kPopConnect,
         {"pop.x", "pop3"},
         "Unable to connect to pop server 'pop.x' on socket 'pop3', aborting with mailbox intact"},
        {event::kPopSignon,
         {"-ERR no"},
         "Invalid signon response '-ERR no' from pop server, aborting with mailbox intact"},
        {event::kPopUser,
         {"-ERR who", "anna"},
         "Invalid reply '-ERR who' from pop server in response to 'USER anna', aborting with mailbox intact"},
        {event::kPopPass,
         {"-ERR bad"},
         "Invalid reply '-ERR bad' from pop server in response to 'PASS <password>', aborting with mailbox "
         "intact"},
        {event::kPopStat,
         {"-ERR"},
         "Invalid reply '-ERR' from pop server in response to 'STAT', aborting with mailbox intact"},
        {event::kSmtpConnect,
         {"mx", "smtp"},
         "Unable to connect to smtp server 'mx' on socket 'smtp', aborting with mailbox intact"},
        {event::kSmtpSignon,
         {"\r\n554 go"},
         "Invalid signon response '\r\n554 go' from smtp server, aborting with mailbox intact"},
        {event::kSmtpHelo,
         {"\r\n501 no", "host"},
         "Invalid reply '\r\n501 no' from smtp server in response to 'HELO host', aborting with mailbox "
         "intact"},
        {event::kSmtpQuit,
         {"r"},
         "Invalid reply 'r' from smtp server in response to 'QUIT', aborting with mailbox intact"},
        {event::kPopQuit,
         {"r"},
         "Invalid reply 'r' from pop server in response to 'QUIT', aborting with mailbox intact"},
        {event::kPopRetr,
         {"r", "3"},
         "Invalid reply 'r' from pop server in response to 'RETR 3', aborting with mailbox intact"},
        {event::kPopDele,
         {"r", "3"},
         "Invalid reply 'r' from pop server in response to 'DELE 3', aborting with mailbox intact"},
        {event::kSmtpData,
         {"r"},
         "Invalid reply 'r' from smtp server in response to 'DATA', aborting with mailbox intact"},
        {event::kSmtpMailFrom,
         {"r", "s@x"},
         "Invalid reply 'r' from smtp server in response to 'MAIL FROM: <s@x>', aborting with mailbox "
         "intact"},
        {event::kSmtpMessageText,
         {"r"},
         "Invalid reply 'r' from smtp server in response to message text', aborting with mailbox intact"},
        {event::kTimeout,
         {"waiting for response from pop server"},
         "Timeout occured whilst waiting for response from pop server"},
        {event::kSmtpRcptTo,
         {"r", "t@y"},
         "Invalid reply 'r' from smtp server in response to 'RCPT TO: <t@y>', aborting with mailbox intact"},
    };
    for (const EventCase& c : cases) {
        // On failure the id is printed in hex, the form ReportText also uses.
        EXPECT_EQ(c.text, FormatEventMessage(c.id, c.strings)) << std::hex << c.id;
    }
}

TEST(EventMessages, InsertionStringsAreNeverReadAsTemplates) {
    // A "%" sequence inside an insertion string stays as it is. The extra second string is
    // dropped, because the timeout text takes only one.
    EXPECT_EQ("Timeout occured whilst %2 and %1 %s",
              FormatEventMessage(event::kTimeout, {"%2 and %1 %s", "x"}));
    // With no strings at all, each place in the template is left empty.
    EXPECT_EQ("Invalid reply '' from pop server in response to 'RETR ', aborting with mailbox intact",
              FormatEventMessage(event::kPopRetr, {}));
    // This raw id is expected to format to an empty string, even with a string given.
    EXPECT_EQ("", FormatEventMessage(0xC0000110, {"x"}));
}

TEST(EventMessages, SyslogReportLeadsWithTheId) {
    // The id leads in upper-case hex after "0x", followed by a colon, for an error id and for the
    // information id alike.
    EXPECT_EQ(
        "0xC000010B: Invalid reply '-ERR' from pop server in response to 'RETR 2', aborting with mailbox "
        "intact",
        SyslogEventSink::ReportText(event::kPopRetr, {"-ERR", "2"}));
    EXPECT_EQ("0x40000110: Message from a successfully pulled and sent to b",
              SyslogEventSink::ReportText(event::kDelivered, {"a", "b"}));
}

}  // namespace
}  // namespace korvane::oskelt
