/*
 * Tests the routines that turn 0xRRGGBB pictures into their disabled look. GrayscaleBitmap greys
 * each pixel by weighted channels, and LightenColor moves a colour toward white.
 * BuildDisabledImages combines the two for every pixel except the mask colour, and keeps one
 * output per input even when a picture fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DisabledPictures.h"

namespace korvane {
namespace {

// Runs GrayscaleBitmap on a one-pixel picture and returns that pixel.
std::uint32_t Grey(std::uint32_t colour) {
    RgbPicture picture{1, 1, {colour}};
    GrayscaleBitmap(picture);
    return picture.pixels[0];
}

// Builds the grey 0xRRGGBB whose three channels all equal g.
std::uint32_t G(std::uint32_t g) {
    return g << 16 | g << 8 | g;
}

// The rows bear out weights of 0.3, 0.6 and 0.1 for red, green and blue. Exact halves go to the
// even neighbour, and other fractions go to the nearest whole number, as 0.7 gives 1 and 0.4 gives
// 0.
TEST(GrayscaleBitmap, WeighsTheChannelsAndRoundsHalvesToEven) {
    struct Row {
        std::uint32_t colour;
        std::uint32_t grey;
    };
    for (const Row& row : std::vector<Row>{
             {0xFF0000, G(76)},  // 76.5 to the even 76
             {0x050000, G(2)},   // 1.5 to 2
             {0x0F0000, G(4)},   // 4.5 to 4
             {0x0000FF, G(26)},  // 25.5 to 26
             {0x00FF00, G(153)},
             {0x000000, G(0)},
             {0xFFFFFF, G(255)},
             {0x010101, G(1)},
             {0x0A141E, G(18)},  // 3 + 12 + 3
             {0x000007, G(1)},   // 0.7
             {0x000004, G(0)},   // 0.4
         }) {
        EXPECT_EQ(Grey(row.colour), row.grey) << std::hex << row.colour;
    }
}

TEST(LightenColor, MovesEachChannelTowardWhiteRoundingUp) {
    struct Row {
        std::uint32_t colour;
        int percent;
        std::uint32_t lightened;
    };
    for (const Row& row : std::vector<Row>{
             {G(0), 30, G(77)},     // 76.5 up
             {G(76), 30, G(130)},   // 129.7 up
             {G(102), 30, G(148)},  // 147.9 up
             {G(200), 30, G(217)},  // 216.5 up
             {G(255), 30, G(255)},
             {G(45), 0, G(45)},
             {0x0080FF, 30, 0x4DA7FF},  // each channel on its own: 76.5, 166.1, 255
             {0x102030, 100, 0xFFFFFF},
         }) {
        EXPECT_EQ(LightenColor(row.colour, row.percent), row.lightened) << std::hex << row.colour;
    }
}

// Widens side to size_t before multiplying to get the pixel count.
RgbPicture Filled(std::uint32_t colour, int side = kPictureSide) {
    return {side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side) * side, colour)};
}

// Test colours sit every 17 pixels in a picture otherwise filled with the mask. Black greys to 0
// and lightens to 77, the smallest result possible, hence the lower bound checked below.
TEST(BuildDisabledImages, KeepsTheMaskAndTurnsEveryOtherPixelIntoALightGrey) {
    RgbPicture picture = Filled(kFuchsia);
    const std::vector<std::uint32_t> colours = {0xFFFFFF, 0xFF0000, 0x000000, 0x123456, 0x00FF00, 0xFE00FF};
    for (std::size_t i = 0; i < colours.size(); ++i)
        picture.pixels[i * 17] = colours[i];
    const auto disabled = BuildDisabledImages({picture}, 30, kFuchsia);
    ASSERT_EQ(disabled.size(), 1u);
    const RgbPicture& out = disabled[0];
    EXPECT_EQ(out.pixels[0], 0xFFFFFFu);    // white stays white
    EXPECT_EQ(out.pixels[17], G(130));      // pure red: grey 76, lightened to 130
    EXPECT_EQ(out.pixels[34], G(77));       // black
    EXPECT_EQ(out.pixels[4 * 17], G(184));  // green: 153 + 30.6 up
    EXPECT_EQ(out.pixels[5 * 17], G(148));  // next to the mask colour is no mask: grey 102, lightened
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const std::uint32_t p = out.pixels[i];
        if (picture.pixels[i] == kFuchsia) {
            EXPECT_EQ(p, kFuchsia) << i;
        } else {
            EXPECT_EQ(p >> 16, p & 0xFF) << i;
            EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF) << i;
            EXPECT_GE(p & 0xFF, 77u) << i;
        }
    }
}

// The 15-pixel picture fails but still yields a kPictureSide picture filled with the mask colour,
// so the white one stays at index 2.
TEST(BuildDisabledImages, APictureThatFailsKeepsItsPlaceSoLaterIndexesStayAligned) {
    const auto disabled =
        BuildDisabledImages({Filled(0x000000), Filled(0x000000, 15), Filled(0xFFFFFF)}, 30, kFuchsia);
    ASSERT_EQ(disabled.size(), 3u);
    EXPECT_EQ(disabled[0].pixels[0], G(77));
    EXPECT_EQ(disabled[1].width, kPictureSide);
    EXPECT_EQ(disabled[1].pixels, std::vector<std::uint32_t>(256, kFuchsia));  // shows nothing
    EXPECT_EQ(disabled[2].pixels[0], G(255));
}

}  // namespace
}  // namespace korvane
