#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Host names, file suffixes and HTML names compare ignoring the letter case of ASCII letters only.
std::string AsciiLower(std::string_view text);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

}  // namespace korvane
