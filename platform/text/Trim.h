#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Strips blanks and control characters (codes 0 to 32) at both ends.
std::string TrimControls(std::string_view text);

}  // namespace korvane
