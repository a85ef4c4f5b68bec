/*
 * Makes the disabled look of 16 x 16 pictures. Each pixel is turned grey with integer arithmetic
 * and then lifted toward white, and pixels of the mask colour pass through unchanged. A picture of
 * any other size is replaced by a mask-only picture, so the output lines up index for index with
 * the input.
 */
#include "DisabledPictures.h"

namespace korvane {

namespace {

std::uint32_t Channel(std::uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

RgbPicture MaskOnly(std::uint32_t mask) {
    return {kPictureSide, kPictureSide, std::vector<std::uint32_t>(kPictureSide * kPictureSide, mask)};
}

}  // namespace

void GrayscaleBitmap(RgbPicture& picture) {
    for (std::uint32_t& pixel : picture.pixels) {
        // Tenths, in whole numbers, so that the halves are exact.
        const std::uint32_t tenths = 3 * Channel(pixel, 16) + 6 * Channel(pixel, 8) + Channel(pixel, 0);
        std::uint32_t grey = tenths / 10;
        const std::uint32_t rest = tenths % 10;
        // For pure red, tenths = 3 * 255 = 765, so grey is 76 and rest is 5. Because 76 is even,
        // it stays 76; a rest of 5 on an odd grey rounds up.
        if (rest > 5 || (rest == 5 && grey % 2 == 1))
            ++grey;
        pixel = grey << 16 | grey << 8 | grey;
    }
}

std::uint32_t LightenColor(std::uint32_t colour, int percent) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t c = Channel(colour, shift);
        // Adding 99 before dividing rounds up. For c = 200 and percent = 50, (55 * 50 + 99) / 100
        // = 28, which gives 228. While percent stays within 0 to 100, the result never exceeds
        // 255.
        const std::uint32_t lifted = c + ((255 - c) * static_cast<std::uint32_t>(percent) + 99) / 100;
        out |= lifted << shift;
    }
    return out;
}

std::vector<RgbPicture> BuildDisabledImages(const std::vector<RgbPicture>& source, int percent,
                                            std::uint32_t mask) {
    std::vector<RgbPicture> disabled;
    disabled.reserve(source.size());
    for (const RgbPicture& original : source) {
        if (original.width != kPictureSide || original.height != kPictureSide ||
            original.pixels.size() != static_cast<std::size_t>(kPictureSide * kPictureSide)) {
            disabled.push_back(MaskOnly(mask));
            continue;
        }
        RgbPicture grey = original;
        GrayscaleBitmap(grey);
        for (std::size_t i = 0; i < grey.pixels.size(); ++i)
            grey.pixels[i] = original.pixels[i] == mask ? mask : LightenColor(grey.pixels[i], percent);
        disabled.push_back(std::move(grey));
    }
    return disabled;
}

}  // namespace korvane
