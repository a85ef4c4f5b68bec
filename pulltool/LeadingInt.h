#pragma once

#include <cstdint>
#include <string_view>

namespace korvane::oskelt {

// Reads the decimal number at the start of a text the way the C library's atoi does (white space
// skipped, an optional sign, digits up to the first non-digit, 0 when no digit follows), except that a
// number outside the 32-bit range is held at the nearest end of it instead of being undefined.
int32_t ParseLeadingInt(std::string_view text);

}  // namespace korvane::oskelt
