/*
 * Parses a trimmed, optionally signed decimal number into an int and gives nothing for any other
 * text.
 */
#include "ProfileValues.h"

#include <cstdint>
#include <limits>

#include "Trim.h"

namespace korvane {

std::optional<int> ParseProfileInteger(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign on its own gives no number, and a blank after the sign fails in the digit loop.
    if (text.empty())
        return std::nullopt;
    // Accumulate as a magnitude one past INT_MAX so that the most negative value still fits.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checking after every digit keeps a long run of digits from overflowing the 64-bit sum.
        if (magnitude > kLimit)
            return std::nullopt;
    }
    // -2147483648 fits as kLimit negated, while 2147483648 equals kLimit and is rejected.
    if (!negative && magnitude == kLimit)
        return std::nullopt;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace korvane
