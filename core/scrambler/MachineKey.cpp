/*
 * Derives the ten-character machine key from the processor's leaf-1 values: MachineKey reads them,
 * and MachineKeyFrom writes them as digits, then trims or pads.
 */
#include "MachineKey.h"

#include <limits>

namespace korvane {

std::int32_t AbsInt(std::int32_t value) {
    // Negating the minimum would overflow, so it comes back as is and its decimal keeps a "-" in
    // the key.
    if (value == std::numeric_limits<std::int32_t>::min())
        return value;
    return value < 0 ? -value : value;
}

std::string MachineKeyFrom(const std::optional<CpuIdLeaf1>& leaf1, char filler) {
    std::string key;
    if (leaf1) {
        for (const std::uint32_t value : {leaf1->eax, leaf1->ebx, leaf1->ecx, leaf1->edx}) {
            key += std::to_string(AbsInt(static_cast<std::int32_t>(value)));
        }
    } else {
        key = std::string(1, filler);
    }
    // Example: twelve characters holding one filler lose it, leaving eleven; the front cut below
    // then leaves ten.
    while (key.size() > kMachineKeyLength) {
        const std::size_t at = key.find(filler);
        if (at == std::string::npos)
            break;
        key.erase(at, 1);
    }
    if (key.size() > kMachineKeyLength)
        key.erase(0, key.size() - kMachineKeyLength);
    if (key.size() < kMachineKeyLength)
        key.insert(0, kMachineKeyLength - key.size(), filler);
    return key;
}

std::string MachineKey(const CpuIdSource& cpu) {
    return MachineKeyFrom(cpu.ReadLeaf1());
}

}  // namespace korvane
