#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

// A small picture as plain pixels, 0xRRGGBB, row by row from the top.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

inline constexpr std::uint32_t kFuchsia = 0xFF00FF;  // the pictures' transparent colour
inline constexpr int kPictureSide = 16;

// Every pixel turned into its grey value 0.3 R + 0.6 G + 0.1 B, rounded to the nearest whole number with a
// half going to the even neighbour (so pure red, 76.5, becomes 76).
void GrayscaleBitmap(RgbPicture& picture);

// Each channel c moved toward white by `percent`: c + (255 - c) * percent / 100, rounded up.
std::uint32_t LightenColor(std::uint32_t colour, int percent);

// The disabled look of every 16 x 16 source picture, at the same index: grey, lightened by `percent`, with
// the pixels of the mask colour left in the mask colour. A picture that cannot be made disabled (one of
// another size) gets a picture of the mask colour alone, so every later picture keeps its index.
std::vector<RgbPicture> BuildDisabledImages(const std::vector<RgbPicture>& source, int percent,
                                            std::uint32_t mask);

}  // namespace korvane
