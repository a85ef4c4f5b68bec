#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <vector>

#include "DisabledPictures.h"
#include "ToolbarPictures.h"

namespace korvane {

// The picture lists of the main window: every tool-bar picture, its disabled copy at the same index, and
// the language button's two glyphs.
struct ToolbarImages {
    std::vector<QPixmap> normal;
    std::vector<QPixmap> disabled;
    QPixmap languageButton;
    QPixmap languageButtonDisabled;

    // Picture `index` with its disabled copy; a null icon for an index that is not in the list.
    QIcon icon(int index) const;
    QIcon languageButtonIcon() const;
};

// Loads "e0" to "e35" and "lngbtn" and builds the disabled copies (grey, lightened by 30 percent).
// A picture that the source lacks is a fault of the build: std::runtime_error naming it.
ToolbarImages LoadToolbarImages(PictureSource& source);

RgbPicture ToRgbPicture(const QImage& image);
// The picture with its fuchsia pixels see-through.
QPixmap ToMaskedPixmap(const RgbPicture& picture);

}  // namespace korvane
