/*
 * Writes Windows bitmap file bytes for test pictures. Stripes fills a TestPicture with horizontal
 * bands. EncodeBitmapFile writes the 14-byte file header, a 40-byte info header or a 12-byte core
 * header, three channel masks when asked for, a palette at 8 bits or fewer, and then rows padded
 * to 4-byte strides. Rows go bottom-up unless topDown is set. The palette collects the picture's
 * colours in first-seen order and throws invalid_argument when the depth cannot index them all.
 */
#include "BitmapFileWriter.h"

#include <algorithm>
#include <stdexcept>

namespace korvane::test {

namespace {

// Writes the low 16 bits low byte first and drops the rest, so int widths can be passed in.
void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

TestPicture Stripes(int width, int height, const std::vector<std::uint32_t>& colours) {
    TestPicture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        // Maps row y to colour y*n/height. With height 10 and 3 colours, rows 0–3 get colour 0,
        // rows 4–6 colour 1 and rows 7–9 colour 2.
        const std::uint32_t colour = colours[static_cast<std::size_t>(y) * colours.size() / height];
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(colour);
    }
    return picture;
}

std::string EncodeBitmapFile(const TestPicture& picture, const BitmapFileOptions& options) {
    const int bits = options.bits;
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        for (std::uint32_t colour : picture.pixels) {
            if (std::find(palette.begin(), palette.end(), colour) == palette.end())
                palette.push_back(colour);
        }
        // At 1 bit at most 2 colours fit, and at 4 bits at most 16.
        if (palette.size() > (1u << bits))
            throw std::invalid_argument("too many colours for the bit depth");
        // A core header has no colour count: its palette always holds every colour the depth can index.
        if (options.coreHeader)
            palette.resize(std::size_t{1} << bits, 0);
    }
    const std::size_t entrySize = options.coreHeader ? 3 : 4;
    const std::uint32_t headerSize = options.coreHeader ? 12 : 40;
    const std::size_t maskBytes = options.bitFields ? 12 : 0;
    // Example: 8 bits with a 40-byte header and 4 colours place the pixels at 14+40+0+16 = 70.
    const std::size_t pixelsAt = 14 + headerSize + maskBytes + palette.size() * entrySize;
    // Row bits are rounded up to whole 32-bit words. Width 5 at 24 bits is 120 bits, which rounds
    // to 4 words, so 16 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(picture.width) * bits + 31) / 32) * 4;

    std::string out = "BM";
    Put32(out, static_cast<std::uint32_t>(pixelsAt + stride * picture.height));
    Put32(out, 0);
    Put32(out, options.zeroPixelOffset ? 0 : static_cast<std::uint32_t>(pixelsAt));
    Put32(out, headerSize);
    if (options.coreHeader) {
        Put16(out, picture.width);
        Put16(out, picture.height);
        Put16(out, 1);
        Put16(out, bits);
    } else {
        Put32(out, picture.width);
        // A negative height marks top-down rows. The conversion to unsigned keeps its
        // two's-complement bits.
        Put32(out, static_cast<std::uint32_t>(options.topDown ? -picture.height : picture.height));
        Put16(out, 1);
        Put16(out, bits);
        // Compression 3 means the masks follow the header, and 0 means no compression.
        Put32(out, options.bitFields ? 3 : 0);
        Put32(out, static_cast<std::uint32_t>(stride * picture.height));
        // 2835 pixels per metre is about 72 dots per inch.
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, static_cast<std::uint32_t>(palette.size()));
        Put32(out, 0);
    }
    std::uint32_t masks[3] = {0, 0, 0};
    if (options.bitFields) {
        if (bits == 16) {
            masks[0] = 0xF800;
            masks[1] = 0x07E0;
            masks[2] = 0x001F;
        } else {
            // Red and blue swapped against the default layout, so a reader that ignores the masks fails.
            masks[0] = 0x000000FF;
            masks[1] = 0x0000FF00;
            masks[2] = 0x00FF0000;
        }
        for (std::uint32_t mask : masks)
            Put32(out, mask);
    }
    // Entries are blue, green, red, plus a zero byte except with the core header.
    for (std::uint32_t colour : palette) {
        out += static_cast<char>(colour & 0xFF);
        out += static_cast<char>((colour >> 8) & 0xFF);
        out += static_cast<char>((colour >> 16) & 0xFF);
        if (!options.coreHeader)
            out += '\0';
    }

    // Scales a 0–255 channel to the mask's field with rounding. For 0x07E0 the shift is 5 and the
    // maximum 63. Channel 255 gives (16065+127)/255 = 63, stored as 0x7E0, and 128 gives 32.
    auto scale = [](std::uint32_t channel, std::uint32_t mask) {
        const int shift = __builtin_ctz(mask);
        const std::uint32_t max = mask >> shift;
        return ((channel * max + 127) / 255) << shift;
    };
    for (int row = 0; row < picture.height; ++row) {
        const int y = options.topDown ? row : picture.height - 1 - row;
        std::string line(stride, '\0');
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t colour = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            const std::uint32_t r = colour >> 16, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
            if (bits <= 8) {
                const auto index = static_cast<std::uint32_t>(
                    std::find(palette.begin(), palette.end(), colour) - palette.begin());
                // Indices fill each byte from its high bits. At 4 bits, x=0 shifts by 4 and x=1 by
                // 0.
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                line[bit / 8] = static_cast<char>(static_cast<unsigned char>(line[bit / 8]) |
                                                  (index << (8 - bits - bit % 8)));
            } else if (bits == 24) {
                line[x * 3] = static_cast<char>(b);
                line[x * 3 + 1] = static_cast<char>(g);
                line[x * 3 + 2] = static_cast<char>(r);
            } else {
                std::uint32_t value = 0;
                if (options.bitFields) {
                    value = scale(r, masks[0]) | scale(g, masks[1]) | scale(b, masks[2]);
                } else if (bits == 16) {
                    // Without masks, 16 bits use 5-5-5 with the top bit left 0.
                    value = scale(r, 0x7C00) | scale(g, 0x03E0) | scale(b, 0x001F);
                } else {
                    // 0x00RRGGBB written low byte first gives blue, green, red, 0.
                    value = colour;
                }
                for (int i = 0; i < bits / 8; ++i)
                    line[x * (bits / 8) + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
            }
        }
        out += line;
    }
    return out;
}

}  // namespace korvane::test
