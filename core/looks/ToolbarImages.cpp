/*
 * Turns the pictures of a PictureSource into the main window's pixmaps and icons.
 * LoadToolbarImages fetches each picture, flattens it to plain RGB values with ToRgbPicture, hands
 * the whole list to BuildDisabledImages for the disabled copies, and turns both lists into pixmaps
 * with ToMaskedPixmap, where kFuchsia pixels become see-through. The language button picture is
 * cut into two glyphs at half its width. ToolbarImages::icon then pairs each normal pixmap with
 * the disabled one at the same index.
 */
#include "ToolbarImages.h"

#include <stdexcept>
#include <string>

namespace korvane {

namespace {

constexpr int kDisabledPercent = 30;

// A source that returns no image and one that returns a null image are both treated as a missing
// picture and throw.
QImage Require(PictureSource& source, const std::string& name) {
    const auto image = source.picture(name);
    if (!image || image->isNull())
        throw std::runtime_error("The program's picture \"" + name + "\" is missing.");
    return *image;
}

}  // namespace

RgbPicture ToRgbPicture(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    RgbPicture picture{rgb.width(), rgb.height(), {}};
    picture.pixels.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            picture.pixels.push_back(rgb.pixel(x, y) & 0xFFFFFFu);
    return picture;
}

QPixmap ToMaskedPixmap(const RgbPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t colour = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            // Fuchsia becomes 0, fully transparent; every other colour gets alpha 0xFF and is
            // fully opaque.
            image.setPixel(x, y, colour == kFuchsia ? 0u : 0xFF000000u | colour);
        }
    }
    return QPixmap::fromImage(image);
}

QIcon ToolbarImages::icon(int index) const {
    if (index < 0 || index >= static_cast<int>(normal.size()))
        return {};
    QIcon icon(normal[index]);
    // With a shorter disabled list, the icon has no disabled pixmap and is left to the icon's own
    // disabled drawing.
    if (index < static_cast<int>(disabled.size()))
        icon.addPixmap(disabled[index], QIcon::Disabled);
    return icon;
}

QIcon ToolbarImages::languageButtonIcon() const {
    QIcon icon(languageButton);
    icon.addPixmap(languageButtonDisabled, QIcon::Disabled);
    return icon;
}

ToolbarImages LoadToolbarImages(PictureSource& source) {
    std::vector<RgbPicture> pictures;
    for (int i = 0; i < kToolbarPictureCount; ++i)
        pictures.push_back(ToRgbPicture(Require(source, "e" + std::to_string(i))));
    ToolbarImages images;
    for (const auto& picture : pictures)
        images.normal.push_back(ToMaskedPixmap(picture));
    for (const auto& picture : BuildDisabledImages(pictures, kDisabledPercent, kFuchsia))
        images.disabled.push_back(ToMaskedPixmap(picture));

    const QImage glyphs = Require(source, "lngbtn");
    // Integer halving: a 32-wide strip gives two 16-wide glyphs; with an odd width such as 33, its
    // last column is dropped.
    const int half = glyphs.width() / 2;
    images.languageButton = ToMaskedPixmap(ToRgbPicture(glyphs.copy(0, 0, half, glyphs.height())));
    images.languageButtonDisabled = ToMaskedPixmap(ToRgbPicture(glyphs.copy(half, 0, half, glyphs.height())));
    return images;
}

}  // namespace korvane
