#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvane {

// A picture decoded from a Windows bitmap file: pixels as 0xRRGGBB, row by row from the top.
struct DibBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The colour at (x, y), counted from the top left; nothing outside the picture.
    std::optional<std::uint32_t> pixelAt(int x, int y) const;
};

// Larger pictures are not flags or tool-bar glyphs; refusing them keeps a stray resource from eating memory.
inline constexpr int kMaxDibSide = 2048;

// Decodes the image of a Windows bitmap file ("BM" file header, then a core, info or V4/V5 header):
// 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit-field masks, bottom-up or top-down.
// Nothing for anything else: a wrong signature, compressed or truncated pixel data, or a size of 0 or
// above kMaxDibSide.
std::optional<DibBitmap> DecodeBitmapFile(std::string_view file);

}  // namespace korvane
