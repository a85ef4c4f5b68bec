#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Standard alphabet with "=" padding and no line breaks, whatever the length: every credential goes to the
// server as one line.
std::string EncodeBase64(std::string_view bytes);

// A lenient decoder for server challenges: it validates nothing and never stops early. A character outside
// the alphabet counts like "/", "=" in the first two places of a group like "A"; "=" in the third place ends
// the group after one byte, in the fourth after two. A short final group is read as if padded with "=".
std::string DecodeBase64(std::string_view text);

}  // namespace korvane
