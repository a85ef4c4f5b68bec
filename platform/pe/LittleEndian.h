#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane {

// Numbers in Windows file formats are little-endian, whatever the machine reading them. Callers check
// the bounds first.
inline std::uint16_t ReadU16(std::string_view data, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[offset]) |
                                      (static_cast<unsigned char>(data[offset + 1]) << 8));
}

inline std::uint32_t ReadU32(std::string_view data, std::size_t offset) {
    return static_cast<std::uint32_t>(ReadU16(data, offset)) |
           (static_cast<std::uint32_t>(ReadU16(data, offset + 2)) << 16);
}

}  // namespace korvane
