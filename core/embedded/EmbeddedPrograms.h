#pragma once

#include <string_view>

namespace korvane {

// The complete executable files of the programs Korvane carries and writes out when it needs them.
std::string_view EmbeddedOskelt();
std::string_view EmbeddedKorvaneSvc();

}  // namespace korvane
