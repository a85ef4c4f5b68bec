/*
 * Hides credentials before lines reach the data log and overwrites secrets in memory; each masking
 * keeps a trailing CRLF, so log lines stay separated.
 */
#include "DataLogMask.h"

namespace korvane {

namespace {

std::string_view LineEndOf(std::string_view line) {
    return line.ends_with("\r\n") ? std::string_view("\r\n") : std::string_view();
}

}  // namespace

std::string MaskAuthArguments(std::string_view line) {
    const std::string_view end = LineEndOf(line);
    const std::string_view text = line.substr(0, line.size() - end.size());
    // Skips the four-letter command word and its blanks. "AUTH LOGIN" has nothing after the
    // mechanism and is returned unchanged, while "AUTH PLAIN xyz" becomes "AUTH PLAIN ********".
    const std::size_t mechanismStart = text.find_first_not_of(' ', 4);
    if (mechanismStart == std::string_view::npos)
        return std::string(line);
    const std::size_t mechanismEnd = text.find(' ', mechanismStart);
    if (mechanismEnd == std::string_view::npos ||
        text.find_first_not_of(' ', mechanismEnd) == std::string_view::npos) {
        return std::string(line);
    }
    std::string out(text.substr(0, mechanismEnd));
    out += ' ';
    out += kLogMask;
    out += end;
    return out;
}

std::string MaskWholeLine(std::string_view line) {
    std::string out(kLogMask);
    out += LineEndOf(line);
    return out;
}

void WipeSecret(std::string& secret) {
    // The writes go through volatile so that the zeroing stores are not dropped before clear.
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    secret.clear();
}

}  // namespace korvane
