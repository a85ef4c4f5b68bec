/*
 * Lower-cases only the bytes 'A' to 'Z', leaving every other byte, UTF-8 sequences included,
 * unchanged; the suffix test lowers both sides alike.
 */
#include "AsciiText.h"

namespace korvane {

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           AsciiLower(text.substr(text.size() - suffix.size())) == AsciiLower(suffix);
}

}  // namespace korvane
