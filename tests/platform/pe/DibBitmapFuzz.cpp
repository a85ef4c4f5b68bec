// A pack's flag is a bitmap file from the network: any bytes must be refused or decoded within bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DibBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bitmap =
        korvane::DecodeBitmapFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (bitmap) {
        if (bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * bitmap->height)
            __builtin_trap();
        (void)bitmap->pixelAt(0, 14);
    }
    return 0;
}
