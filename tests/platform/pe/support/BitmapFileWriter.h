#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

// A picture for tests: pixels as 0xRRGGBB, row by row from the top.
struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// `colours.size()` horizontal stripes of (about) equal height, first colour on top.
TestPicture Stripes(int width, int height, const std::vector<std::uint32_t>& colours);

struct BitmapFileOptions {
    int bits = 24;                 // 1, 4, 8 (palette of the picture's colours), 16 (5-5-5), 24 or 32
    bool topDown = false;          // rows stored from the top (negative height)
    bool coreHeader = false;       // the 12-byte header with 3-byte palette entries
    bool bitFields = false;        // 16 or 32 bits with explicit masks (5-6-5 or 8-8-8 in other positions)
    bool zeroPixelOffset = false;  // the file header leaves the pixel offset 0
};

// The bytes of a Windows bitmap file for the picture, written independently of the program's reader.
std::string EncodeBitmapFile(const TestPicture& picture, const BitmapFileOptions& options = {});

}  // namespace korvane::test
