#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Stands for a secret in the data log. Always the same length, so the log does not tell how long it was.
inline constexpr std::string_view kLogMask = "********";

// An AUTH command as the log shows it: the command word and the mechanism stay, anything after them (an
// initial response carrying credentials) becomes the mask. The line end stays.
std::string MaskAuthArguments(std::string_view line);

// A line that is a credential as a whole: the mask, with the line end when the line had one.
std::string MaskWholeLine(std::string_view line);

// Overwrites a secret before its memory is given back.
void WipeSecret(std::string& secret);

}  // namespace korvane
