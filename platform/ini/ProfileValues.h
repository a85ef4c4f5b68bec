#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "AsciiText.h"

namespace korvane {

// A whole number as the settings file holds it: optional blanks or tabs around, an optional sign, then
// decimal digits only, within the 32-bit signed range. Anything else is no number, so the caller's
// default applies; "0x10", "1e3" and "12abc" are no numbers.
std::optional<int> ParseProfileInteger(std::string_view text);

// Section and key names match ignoring the case of ASCII letters only (EqualsIgnoringAsciiCase,
// ToAsciiLower); other bytes compare exactly.

}  // namespace korvane
