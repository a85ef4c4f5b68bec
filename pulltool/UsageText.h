#pragma once

#include <string_view>

namespace korvane::oskelt {

// The text printed on standard output when the command line is incomplete or has too many values.
std::string_view UsageText();

}  // namespace korvane::oskelt
