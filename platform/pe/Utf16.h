#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Resource texts are UTF-16 little-endian; the program works in UTF-8. `bytes` holds the code units
// (an odd last byte is ignored). A surrogate without its partner becomes U+FFFD, so any input gives
// valid UTF-8.
std::string Utf16LeToUtf8(std::string_view bytes);

}  // namespace korvane
