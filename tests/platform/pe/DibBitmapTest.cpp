/*
 * Checks DecodeBitmapFile against bitmap files that test::EncodeBitmapFile writes in many layouts,
 * and against damaged or unsupported files it must refuse. Each accepted file is compared pixel by
 * pixel with the picture it was made from, so a decoder that flips, mirrors or misreads rows
 * fails. Damage is done by overwriting a single 32-bit little-endian field of a good file's
 * headers with WithU32.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapFileWriter.h"
#include "DibBitmap.h"

namespace korvane {
namespace {

using test::BitmapFileOptions;
using test::EncodeBitmapFile;
using test::TestPicture;

// A picture whose every row differs and which is not symmetric, so flipped or mirrored rows show.
TestPicture Sample(int width, int height, const std::vector<std::uint32_t>& colours) {
    // Pixels are stored row by row from the top, and pixel (x, y) takes colour index (x + 3y) mod
    // the palette size; with two colours, row 0 starts with colour 0 and row 1 with colour 1,
    // because 3 mod 2 is 1.
    TestPicture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(colours[(x + 3 * y) % colours.size()]);
    return picture;
}

// The ASSERTs stop at the first wrong size or pixel and report its x,y, so one bad row does not
// flood the output.
void ExpectSame(const TestPicture& expected, const DibBitmap& actual) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(actual.pixel(x, y), expected.pixels[y * expected.width + x]) << x << "," << y;
}

// Every row encodes its picture with the given options, decodes it again and must get back exactly
// the same pixels.
TEST(DibBitmap, DecodesEveryLayoutItAccepts) {
    const std::vector<std::uint32_t> two = {0x000000, 0xFFFFFF};
    const std::vector<std::uint32_t> sixteen = {0xFF00FF, 0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                                0x800080, 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00,
                                                0xFFFF00, 0x0000FF, 0x00FFFF, 0xFFFFFF};
    // Colours that 5 or 6 bits per channel hold exactly.
    const std::vector<std::uint32_t> coarse = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
    // Arbitrary true colours that only 8-, 24- and 32-bit layouts are expected to keep exactly.
    const std::vector<std::uint32_t> rich = {0x123456, 0xABCDEF, 0xFF00FF, 0x010203, 0xFEDCBA};
    struct Row {
        const char* name;
        TestPicture picture;
        BitmapFileOptions options;
    };
    // Odd widths force padded rows; at 24 bits, 3 pixels take 9 bytes and the row is padded to 12.
    const std::vector<Row> rows = {
        {"1 bit, odd width", Sample(13, 5, two), {.bits = 1}},
        {"4 bits, 16 colours", Sample(16, 16, sixteen), {.bits = 4}},
        {"4 bits, odd width", Sample(7, 3, sixteen), {.bits = 4}},
        {"8 bits, top down", Sample(9, 4, rich), {.bits = 8, .topDown = true}},
        {"8 bits, core header", Sample(5, 6, rich), {.bits = 8, .coreHeader = true}},
        {"24 bits, row padding", Sample(3, 2, rich), {.bits = 24}},
        {"24 bits, core header", Sample(5, 2, rich), {.bits = 24, .coreHeader = true}},
        {"32 bits", Sample(4, 4, rich), {.bits = 32}},
        {"32 bits, own masks", Sample(4, 3, rich), {.bits = 32, .bitFields = true}},
        {"16 bits, 5-5-5", Sample(3, 3, coarse), {.bits = 16}},
        {"16 bits, 5-6-5 masks", Sample(5, 2, coarse), {.bits = 16, .bitFields = true}},
        {"pixel offset 0", Sample(16, 16, sixteen), {.bits = 4, .zeroPixelOffset = true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto bitmap = DecodeBitmapFile(EncodeBitmapFile(row.picture, row.options));
        ASSERT_TRUE(bitmap);
        ExpectSame(row.picture, *bitmap);
    }
}

TEST(DibBitmap, PixelAtIsEmptyOutsideThePicture) {
    // A 16 by 14 picture, so the last valid row is 13.
    const auto bitmap = DecodeBitmapFile(EncodeBitmapFile(test::Stripes(16, 14, {0x112233, 0x445566})));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixelAt(0, 13), 0x445566u);
    EXPECT_EQ(bitmap->pixelAt(0, 14), std::nullopt);  // a flag of 14 rows has no row 14
    // Negative coordinates must be refused just like those past the right or bottom edge.
    EXPECT_EQ(bitmap->pixelAt(-1, 0), std::nullopt);
    EXPECT_EQ(bitmap->pixelAt(16, 0), std::nullopt);
}

// Takes the bytes by value and overwrites four of them at `offset`, low byte first, returning the
// changed copy.
std::string WithU32(std::string bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(DibBitmap, RefusesWhatItCannotDecode) {
    // The good file must decode first, so each refusal below comes from its own edit.
    const std::string good = EncodeBitmapFile(Sample(16, 16, {0x000000, 0xFFFFFF}), {.bits = 4});
    // Offset 30 is the compression field of the info header; setting it to 1 marks the 8-bit data
    // as run-length compressed.
    const std::string rle = WithU32(EncodeBitmapFile(Sample(4, 4, {0x000000, 0xFFFFFF}), {.bits = 8}), 30, 1);
    ASSERT_TRUE(DecodeBitmapFile(good));
    struct Row {
        const char* name;
        std::string bytes;
    };
    // Offsets used: 10 pixel data offset, 14 header size, 18 width, 22 height, 28 bits per pixel.
    const std::vector<Row> rows = {
        {"empty", ""},
        {"text", "not a bitmap at all, just some text"},
        {"no BM", "XY" + good.substr(2)},
        {"truncated pixels", good.substr(0, good.size() - 1)},
        {"truncated header", good.substr(0, 20)},
        {"unknown header size", WithU32(good, 14, 64)},
        {"run-length compressed", rle},
        {"zero width", WithU32(good, 18, 0)},
        {"huge height", WithU32(good, 22, 100000)},
        {"most negative height", WithU32(good, 22, 0x80000000u)},
        {"pixel offset past the end", WithU32(good, 10, 0x7FFFFFFF)},
        {"3 bits per pixel", WithU32(good, 28, 3)},
    };
    // The row's name is printed with any failure so the accepted damage can be found.
    for (const Row& row : rows)
        EXPECT_FALSE(DecodeBitmapFile(row.bytes)) << row.name;
}

}  // namespace
}  // namespace korvane
