#include "QtLanguageBox.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QSignalBlocker>

namespace korvane {

namespace {

constexpr int kFlagSide = 16;
constexpr std::uint32_t kMargin = 0xFF00FF;

}  // namespace

QPixmap FlagPixmap(const FlagPicture& flag) {
    QImage image(kFlagSide, kFlagSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < std::min(kFlagSide, flag.bitmap.height); ++y) {
        for (int x = 0; x < std::min(kFlagSide, flag.bitmap.width); ++x) {
            const std::uint32_t colour = flag.bitmap.pixel(x, y);
            if (flag.transparent && colour == *flag.transparent)
                continue;
            image.setPixel(x, y, 0xFF000000u | colour);
        }
    }
    return QPixmap::fromImage(image);
}

FlagPicture OwnFlag() {
    // Black, red and gold between a margin of the see-through colour, so the flag keeps a flag's shape
    // in the square picture.
    DibBitmap bitmap;
    bitmap.width = kFlagSide;
    bitmap.height = kFlagSide;
    for (int y = 0; y < kFlagSide; ++y) {
        std::uint32_t colour = kMargin;
        if (y >= 2 && y < 6)
            colour = 0x000000;
        else if (y >= 6 && y < 10)
            colour = 0xDD0000;
        else if (y >= 10 && y < 14)
            colour = 0xFFCE00;
        for (int x = 0; x < kFlagSide; ++x)
            bitmap.pixels.push_back(colour);
    }
    return MakeFlagPicture(std::move(bitmap));
}

QtLanguageBox::QtLanguageBox(QComboBox& box) : box_(box) {
    box_.setMaxVisibleItems(kDropDownRows);
    // Some widget styles drop a box down as a menu as long as all its rows; the list keeps to the count.
    box_.setStyleSheet("QComboBox { combobox-popup: 0; }");
}

void QtLanguageBox::clearRows() {
    const QSignalBlocker quiet(&box_);
    box_.clear();
}

void QtLanguageBox::addBuiltInRow(const std::string& caption) {
    addPackRow(caption, OwnFlag());
}

void QtLanguageBox::addPackRow(const std::string& caption, const FlagPicture& flag) {
    const QSignalBlocker quiet(&box_);
    box_.addItem(QIcon(FlagPixmap(flag)), QString::fromStdString(caption));
}

void QtLanguageBox::selectRow(int row) {
    const QSignalBlocker quiet(&box_);
    box_.setCurrentIndex(row);
}

}  // namespace korvane
