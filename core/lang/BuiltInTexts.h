#pragma once

#include <optional>
#include <string_view>

namespace korvane {

inline constexpr int kBuiltInTextCount = 132;  // text ids 0 to 131

// Text `id` of the program's own table exactly as stored (UTF-8, "#13" not yet replaced); nothing for an
// id that the table lacks.
std::optional<std::string_view> BuiltInText(int id);

}  // namespace korvane
