#pragma once

#include <cstddef>

namespace korvane {

// The log keeps at most its last this many lines; each writer that applies the limit drops the oldest.
inline constexpr std::size_t kLogLineLimit = 3000;

}  // namespace korvane
