#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "CpuIdSource.h"
#include "ScramblerSettings.h"

namespace korvane {

inline constexpr std::size_t kMachineKeyLength = 10;

// The absolute value; -2147483648 has none and comes back unchanged.
std::int32_t AbsInt(std::int32_t value);

// The ten-character key from the four leaf-1 values (nothing: no CPUID, ten filler digits). Each value
// is read as signed, made positive and written in decimal; filler digits are taken out from the left
// while the text is too long, then characters from the front; a short text is padded in front.
std::string MachineKeyFrom(const std::optional<CpuIdLeaf1>& leaf1, char filler = kFillerDigit);

// Built anew on every call and never kept.
std::string MachineKey(const CpuIdSource& cpu);

}  // namespace korvane
