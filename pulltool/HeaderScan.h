#pragma once

#include <string>
#include <string_view>

namespace korvane::oskelt {

// Takes one address out of a header field's value: after the first "<" when there is one, else from the
// first character that is not a blank or tab; up to a blank, ">", ",", a control character, a byte of 128
// or above, the value's first CR, or 80 characters. So the address can never carry a line end or a second
// command into the SMTP dialogue.
std::string ExtractAddress(std::string_view value);

// Chooses the one sender and the one recipient of a message from its header lines.
class HeaderScan {
public:
    // `recipientField` is the /r: field name with its colon, or empty.
    explicit HeaderScan(std::string recipientField);

    // Looks at the first piece of one header line. A later line of a field replaces the earlier value,
    // also with an empty address.
    void Line(std::string_view firstPiece);

    const std::string& sender() const { return sender_; }
    // The first non-empty of /to:, the /r: field, "X-Marvast-To:", "Apparently-To:" and "To:".
    std::string Recipient(const std::string& fixedRecipient) const;

private:
    std::string recipientField_;
    std::string sender_ = "OSKELT-DAEMON";
    std::string customRecipient_;
    std::string markedRecipient_;
    std::string toRecipient_ = "root";
    std::string apparentRecipient_;
};

}  // namespace korvane::oskelt
