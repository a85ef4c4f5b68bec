/*
 * Decodes a Windows bitmap file held in memory into 0xRRGGBB pixels. ReadLayout checks the
 * signature and header kind and gathers size, depth, compression and the three channel masks.
 * DecodeBitmapFile then reads the palette for depths up to 8 and checks that every padded row lies
 * inside the file. It converts each pixel through the palette, direct BGR bytes or one Channel per
 * mask, flipping bottom-up files so the result runs from the top row down.
 */
#include "DibBitmap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "LittleEndian.h"

namespace korvane {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// True when [offset, offset + length) lies inside data; subtracting from the size rather than
// adding to the offset keeps huge values from wrapping.
bool Has(std::string_view data, std::uint64_t offset, std::uint64_t length) {
    return offset <= data.size() && length <= data.size() - offset;
}

// One colour channel described by a bit mask, scaled to 0..255.
class Channel {
public:
    // The shift is the mask's lowest set bit and max_ is the mask moved down to bit 0; for 0x7C00
    // that is shift 10, max 31. A zero mask gives max 0.
    explicit Channel(std::uint32_t mask)
        : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), max_((mask >> shift_)) {}

    // Scales the channel's raw value to 0..255 with rounding: raw 16 of max 31 gives (4080 + 15) /
    // 31 = 132, and raw 31 gives 255.
    std::uint32_t extract(std::uint32_t value) const {
        if (max_ == 0)
            return 0;
        const std::uint64_t raw = (value & mask_) >> shift_;
        return static_cast<std::uint32_t>((raw * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_;
    int shift_;
    std::uint32_t max_;
};

// What ReadLayout learns from the headers; masks hold red, green, blue for 16 and 32 bits and stay
// 0 below that.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored from the top
    int bits = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t afterHeader = 0;  // where the masks or the palette start
    std::uint32_t masks[3] = {0, 0, 0};
};

std::optional<Layout> ReadLayout(std::string_view file) {
    if (!Has(file, 0, kFileHeader + 4) || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint32_t headerSize = ReadU32(file, kFileHeader);
    if (!Has(file, kFileHeader, headerSize))
        return std::nullopt;
    Layout layout;
    layout.afterHeader = kFileHeader + headerSize;
    // The core header stores unsigned 16-bit sizes, so its height is never negative, and its
    // palette entries are 3 bytes instead of 4.
    if (headerSize == kCoreHeader) {
        layout.width = ReadU16(file, kFileHeader + 4);
        layout.height = ReadU16(file, kFileHeader + 6);
        layout.bits = ReadU16(file, kFileHeader + 10);
        layout.paletteEntrySize = 3;
        if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24)
            return std::nullopt;
        return layout;
    }
    // The info header and its later versions (V2, V3, V4, V5) share their first 40 bytes.
    if (headerSize != kInfoHeader && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return std::nullopt;
    // Info-family sizes are signed 32-bit; casting through int32_t keeps a negative (top-down)
    // height negative in the 64-bit field.
    layout.width = static_cast<std::int32_t>(ReadU32(file, kFileHeader + 4));
    layout.height = static_cast<std::int32_t>(ReadU32(file, kFileHeader + 8));
    layout.bits = ReadU16(file, kFileHeader + 14);
    layout.compression = ReadU32(file, kFileHeader + 16);
    layout.colorsUsed = ReadU32(file, kFileHeader + 32);
    switch (layout.bits) {
        case 1:
        case 4:
        case 8:
        case 24:
            if (layout.compression != kBiRgb)
                return std::nullopt;
            break;
        case 16:
        case 32:
            // Without bit fields, 16 bits mean 5-5-5 red, green, blue and 32 bits mean 8-8-8 with
            // the top byte unused.
            if (layout.compression == kBiRgb) {
                if (layout.bits == 16) {
                    layout.masks[0] = 0x7C00;
                    layout.masks[1] = 0x03E0;
                    layout.masks[2] = 0x001F;
                } else {
                    layout.masks[0] = 0xFF0000;
                    layout.masks[1] = 0x00FF00;
                    layout.masks[2] = 0x0000FF;
                }
            } else if (layout.compression == kBiBitfields) {
                // A plain info header is followed by the three masks; later versions hold them inside.
                const std::size_t at = kFileHeader + kInfoHeader;
                // The masks sit at file offset 54 for every info-family header, so the same read
                // serves all versions.
                if (!Has(file, at, 12))
                    return std::nullopt;
                for (int i = 0; i < 3; ++i)
                    layout.masks[i] = ReadU32(file, at + 4 * i);
                if (headerSize == kInfoHeader)
                    layout.afterHeader += 12;
            } else {
                return std::nullopt;
            }
            break;
        default:
            return std::nullopt;
    }
    return layout;
}

}  // namespace

// Unlike pixel(), rejects coordinates outside the picture instead of indexing past the vector.
std::optional<std::uint32_t> DibBitmap::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return std::nullopt;
    return pixel(x, y);
}

std::optional<DibBitmap> DecodeBitmapFile(std::string_view file) {
    const auto layout = ReadLayout(file);
    if (!layout)
        return std::nullopt;
    const std::int64_t width = layout->width;
    const bool topDown = layout->height < 0;
    // llabs works on a 64-bit value, so even the most negative 32-bit height turns positive before
    // the size check.
    const std::int64_t height = std::llabs(layout->height);
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide)
        return std::nullopt;

    std::vector<std::uint32_t> palette;
    std::size_t paletteEnd = layout->afterHeader;
    if (layout->bits <= 8) {
        // A palette has at most 2^bits entries; colorsUsed of 0 means all of them, and a larger
        // count is cut to that.
        const std::uint32_t full = 1u << layout->bits;
        const std::uint32_t entries =
            layout->colorsUsed == 0 ? full : std::min<std::uint32_t>(layout->colorsUsed, full);
        if (!Has(file, layout->afterHeader, std::uint64_t{entries} * layout->paletteEntrySize))
            return std::nullopt;
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = layout->afterHeader + i * layout->paletteEntrySize;
            // Palette entries are stored blue, green, red (then an unused byte in info headers),
            // which becomes 0xRRGGBB.
            palette.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 2])) << 16 |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 1])) << 8 |
                              static_cast<unsigned char>(file[at]));
        }
        paletteEnd += std::size_t{entries} * layout->paletteEntrySize;
    }

    // The file header says where the pixels start; writers that leave it 0 put them after the palette.
    const std::uint32_t declared = ReadU32(file, 10);
    const std::uint64_t pixelsAt = declared != 0 ? declared : paletteEnd;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take (120 + 31) / 32 * 4 = 16
    // bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * layout->bits + 31) / 32) * 4;
    if (!Has(file, pixelsAt, stride * static_cast<std::uint64_t>(height)))
        return std::nullopt;

    const Channel red(layout->masks[0]);
    const Channel green(layout->masks[1]);
    const Channel blue(layout->masks[2]);
    DibBitmap bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.pixels.resize(static_cast<std::size_t>(width * height));
    for (std::int64_t row = 0; row < height; ++row) {
        // Bottom-up files store the last picture row first, so file row 0 lands at y = height - 1.
        const std::int64_t y = topDown ? row : height - 1 - row;
        const std::string_view line = file.substr(pixelsAt + row * stride, stride);
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t colour = 0;
            switch (layout->bits) {
                case 1:
                case 4:
                case 8: {
                    const std::int64_t bit = x * layout->bits;
                    const auto byte = static_cast<unsigned char>(line[bit / 8]);
                    // The leftmost pixel sits in the highest bits of a byte: at 4 bits, x = 2
                    // starts at bit 8, byte 1, shift 4, the high nibble.
                    const int shift = 8 - layout->bits - static_cast<int>(bit % 8);
                    const std::uint32_t index = (byte >> shift) & ((1u << layout->bits) - 1);
                    // An index past a short palette gives black rather than reading beyond it.
                    colour = index < palette.size() ? palette[index] : 0;
                    break;
                }
                case 24:
                    colour = static_cast<std::uint32_t>(static_cast<unsigned char>(line[x * 3 + 2])) << 16 |
                             static_cast<std::uint32_t>(static_cast<unsigned char>(line[x * 3 + 1])) << 8 |
                             static_cast<unsigned char>(line[x * 3]);
                    break;
                default: {
                    const std::uint32_t value =
                        layout->bits == 16 ? ReadU16(line, x * 2) : ReadU32(line, x * 4);
                    colour = red.extract(value) << 16 | green.extract(value) << 8 | blue.extract(value);
                    break;
                }
            }
            bitmap.pixels[static_cast<std::size_t>(y * width + x)] = colour;
        }
    }
    return bitmap;
}

}  // namespace korvane
