#pragma once

#include <string>
#include <string_view>

namespace korvane {

// A menu item's caption as a window caption: every "&" removed, blanks and control characters trimmed at
// both ends, and one trailing "..." dropped (trimming again after it). "&Hilfe..." gives "Hilfe".
std::string StripMenuCaption(std::string_view caption);

}  // namespace korvane
