// Writes a striped Windows bitmap file for the test language packs, which carry their flag as one:
//   write_test_bitmap <file> <bits> <width> <height> <RRGGBB>...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BitmapFileWriter.h"

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <file> <bits> <width> <height> <RRGGBB>...\n", argv[0]);
        return 2;
    }
    std::vector<std::uint32_t> colours;
    for (int i = 5; i < argc; ++i)
        colours.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 16)));
    korvane::test::BitmapFileOptions options;
    options.bits = std::atoi(argv[2]);
    const auto picture = korvane::test::Stripes(std::atoi(argv[3]), std::atoi(argv[4]), colours);
    std::ofstream(argv[1], std::ios::binary) << korvane::test::EncodeBitmapFile(picture, options);
    return 0;
}
