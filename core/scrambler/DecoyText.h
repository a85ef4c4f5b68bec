#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The decoy text repeated and cut to the length of `text` (empty for an empty text).
std::string DecoyText(std::string_view text);

}  // namespace korvane
