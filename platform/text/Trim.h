#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Strips blanks and control characters (codes 0 to 32) at both ends.
std::string TrimControls(std::string_view text);

// A blank as settings and registry files know it: a space or a tab.
bool IsBlank(char c);
// The text without blanks at either end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace korvane
