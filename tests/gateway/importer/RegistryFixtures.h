#pragma once

#include <string>

namespace korvane::test {

// A version 5 export as regedit writes it: UTF-16 little-endian with a byte order mark. The text is
// given as UTF-16 so that characters beyond ASCII stay what they are.
inline std::string Utf16Export(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

}  // namespace korvane::test
