/*
 * TrimControls returns a copy of the text without bytes 0 to 32 at its ends. TrimBlanks narrows a
 * view over the caller's text, so that text must outlive the result.
 */
#include "Trim.h"

namespace korvane {

std::string TrimControls(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Bytes are read as unsigned so that UTF-8 bytes above 127 are kept and not taken for
    // controls.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace korvane
