#pragma once

#include <string_view>

namespace korvane {

// Whether version text `a` is lower than `b`. Each text is read as four numbers: three times the text
// before the first "." (0 when there is none, the text then staying as it is), and the rest as the fourth;
// a part that is empty or not a whole number counts as 0. The numbers are compared from major to build,
// so "1.10.0.0" is not older than "1.9.0.0".
bool IsVersionOlder(std::string_view a, std::string_view b);

}  // namespace korvane
