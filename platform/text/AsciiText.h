#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Letter case as protocols, file formats and names know it: only A-Z and a-z fold; every other byte,
// UTF-8 included, is compared as it stands.
char AsciiLower(char c);
std::string ToAsciiLower(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix);

// The value of a hexadecimal digit in either case, or -1 for any other byte.
int HexDigitValue(char c);

}  // namespace korvane
