#pragma once

#include <cstdint>
#include <optional>

#include "DibBitmap.h"
#include "PeResourceFile.h"

namespace korvane {

// A pack's flag and the colour that is see-through in it: the colour of the pixel in column 0, row 14
// (counted from the top), when the picture has that pixel.
struct FlagPicture {
    DibBitmap bitmap;
    std::optional<std::uint32_t> transparent;
};

FlagPicture MakeFlagPicture(DibBitmap bitmap);

// The flag of a pack: its RCDATA "lang_bmp", a bitmap file. Nothing when the pack has none, has it empty,
// or it is no bitmap that can be decoded: such a pack has no flag.
std::optional<FlagPicture> ReadPackFlag(const PeResourceFile& pack);

}  // namespace korvane
