#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// Texts are UTF-8 byte strings; limits on their length count characters, not bytes, so a cut never
// splits a character. Bytes that are not valid UTF-8 count as one character each.
std::string Utf8Truncate(std::string_view text, std::size_t maxCharacters);
std::size_t Utf8Length(std::string_view text);

}  // namespace korvane
