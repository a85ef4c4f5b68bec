/*
 * Skips white space and an optional sign, then folds the digits into a 64-bit magnitude that is
 * clamped at 2^31 after each digit, so multiplying by ten never overflows.
 */
#include "LeadingInt.h"

#include <limits>

namespace korvane::oskelt {

int32_t ParseLeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a magnitude one past the int32 range so that INT32_MIN itself is exact.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit)
            magnitude = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-magnitude);
    // Example: "-2147483648" gives magnitude 2^31, which is negated exactly above; "99999999999"
    // clamps to 2^31 and returns INT32_MAX here.
    if (magnitude == kLimit)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(magnitude);
}

}  // namespace korvane::oskelt
