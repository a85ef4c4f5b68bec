/*
 * Picks a message's sender and recipient out of its header lines. Line hands each line to Match
 * once for each field name, and a matching line overwrites that field's stored address with what
 * ExtractAddress finds after the name. Recipient then returns the first non-empty candidate in a
 * fixed order.
 */
#include "HeaderScan.h"

#include "AsciiText.h"

namespace korvane::oskelt {

namespace {

constexpr std::size_t kMaxAddress = 80;

// When the line begins with the field name (any letter case), stores the address of the rest into `out`.
void Match(std::string_view line, std::string_view field, std::string& out) {
    // An empty field, as when no /r: name was given, matches no line instead of every line.
    if (field.empty() || !StartsWithIgnoringAsciiCase(line, field))
        return;
    out = ExtractAddress(line.substr(field.size()));
}

}  // namespace

std::string ExtractAddress(std::string_view value) {
    value = value.substr(0, value.find('\r'));
    std::size_t start = value.find('<');
    if (start != std::string_view::npos) {
        ++start;
    } else {
        start = value.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            return {};
    }
    std::string address;
    for (std::size_t i = start; i < value.size() && address.size() < kMaxAddress; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == ' ' || c == '>' || c == ',' || c < 32 || c >= 128)
            break;
        address.push_back(static_cast<char>(c));
    }
    return address;
}

HeaderScan::HeaderScan(std::string recipientField) : recipientField_(std::move(recipientField)) {}

void HeaderScan::Line(std::string_view firstPiece) {
    Match(firstPiece, "From:", sender_);
    Match(firstPiece, recipientField_, customRecipient_);
    Match(firstPiece, "X-Marvast-To:", markedRecipient_);
    Match(firstPiece, "To:", toRecipient_);
    Match(firstPiece, "Apparently-To:", apparentRecipient_);
}

std::string HeaderScan::Recipient(const std::string& fixedRecipient) const {
    for (const std::string* candidate :
         {&fixedRecipient, &customRecipient_, &markedRecipient_, &apparentRecipient_, &toRecipient_}) {
        if (!candidate->empty())
            return *candidate;
    }
    return {};
}

}  // namespace korvane::oskelt
