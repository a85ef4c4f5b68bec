/*
 * Counts and cuts UTF-8 text by characters, stepping from each lead byte by the length
 * CharacterBytes finds there.
 */
#include "Utf8.h"

namespace korvane {

namespace {

// Length in bytes of the character that starts at text[pos]; 1 for a stray or broken byte.
std::size_t CharacterBytes(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t need = 1;
    // Lead bytes 0xC0, 0xC1 and those above 0xF4 stay at one byte, as do stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
    }
    // A sequence cut off by the end of the text, or one holding a byte outside 10xxxxxx, counts as
    // its lead byte alone, so the scan resumes at the next byte: "\xC3A" counts as two characters.
    if (pos + need > text.size())
        return 1;
    for (std::size_t i = 1; i < need; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    }
    return need;
}

}  // namespace

std::string Utf8Truncate(std::string_view text, std::size_t maxCharacters) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < maxCharacters && pos < text.size(); ++count) {
        pos += CharacterBytes(text, pos);
    }
    return std::string(text.substr(0, pos));
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharacterBytes(text, pos))
        ++count;
    return count;
}

}  // namespace korvane
