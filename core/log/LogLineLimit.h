#pragma once

#include <cstddef>

namespace korvane {

// The log keeps at most its last this many lines; each writer that applies the limit drops the oldest.
inline constexpr std::size_t kLogLineLimit = 3000;

// A log entry's line keeps at most this many bytes (an SMTP line has at most 1000); the rest is shown as cut,
// with the line's length, so a log of many long lines still fits in memory (it is kept twice, as bytes and in
// the log page).
inline constexpr std::size_t kLogLineBytes = 4096;

}  // namespace korvane
