/*
 * Reads a pack's flag bitmap from its RCDATA resource and pairs it with a see-through colour taken
 * from one fixed pixel; a pack without a decodable flag yields nothing.
 */
#include "PackFlag.h"

namespace korvane {

namespace {

constexpr int kTransparentColumn = 0;
constexpr int kTransparentRow = 14;

}  // namespace

FlagPicture MakeFlagPicture(DibBitmap bitmap) {
    const auto transparent = bitmap.pixelAt(kTransparentColumn, kTransparentRow);
    return {std::move(bitmap), transparent};
}

std::optional<FlagPicture> ReadPackFlag(const PeResourceFile& pack) {
    const auto bytes = pack.find(kRtRcData, "lang_bmp");
    if (!bytes || bytes->empty())
        return std::nullopt;
    auto bitmap = DecodeBitmapFile(*bytes);
    if (!bitmap)
        return std::nullopt;
    return MakeFlagPicture(std::move(*bitmap));
}

}  // namespace korvane
