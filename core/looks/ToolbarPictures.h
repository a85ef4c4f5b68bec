#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr int kToolbarPictureCount = 36;

// The program's own pictures by resource name: "e0" to "e35" (16 x 16 each) for tool bars, menus, tabs and
// lists, and "lngbtn" (32 x 16, the language button's normal and disabled glyph side by side). Fuchsia is
// their transparent colour. Names are matched ignoring letter case.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual std::optional<QImage> picture(std::string_view name) = 0;
};

// The pictures drawn by the program itself.
class DrawnPictures final : public PictureSource {
public:
    std::optional<QImage> picture(std::string_view name) override;
};

// Picture `index` of the tool-bar set, drawn on fuchsia; an empty image for an index outside 0..35.
QImage DrawToolbarPicture(int index);

}  // namespace korvane
