#pragma once

#include <string_view>
#include <vector>

namespace korvane {

// Splits text into lines at CR LF, CR alone or LF alone; a final line end makes no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// The text before its first CR, LF or NUL: what of it one line of a settings file can hold.
std::string_view FirstLine(std::string_view text);

}  // namespace korvane
