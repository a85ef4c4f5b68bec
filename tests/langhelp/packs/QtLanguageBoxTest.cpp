/*
 * Tests the Qt side of the language box: FlagPixmap, which turns a flag picture into a 16 by 16
 * pixmap, and QtLanguageBox, which fills a QComboBox. The pixmap tests check single pixels and
 * their alpha. The box tests watch the combo box's signals, and its open list under each look that
 * SkinEngine can apply.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QSignalSpy>

#include "QtLanguageBox.h"
#include "SkinEngine.h"

namespace korvane {
namespace {

// A 20 by 18 bitmap: left half 0x112233 and right half 0x445566 above row 14, green from row 14
// down. The pixmap is cut to 16 by 16, and green, the colour at (0, 14), becomes fully transparent
// wherever it appears.
TEST(FlagPixmap, MakesTheTransparentColourSeeThroughAndCutsLargerFlags) {
    DibBitmap bitmap;
    bitmap.width = 20;
    bitmap.height = 18;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 20; ++x)
            bitmap.pixels.push_back(y >= 14 ? 0x00FF00 : (x < 10 ? 0x112233 : 0x445566));
    const QImage image = FlagPixmap(MakeFlagPicture(bitmap)).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(image.pixel(15, 13), 0xFF445566u);
    EXPECT_EQ(qAlpha(image.pixel(3, 15)), 0);  // the colour of pixel (0, 14)

    bitmap.width = 4;
    bitmap.height = 4;  // no row 14: nothing is see-through, and the rest of the square stays empty
    bitmap.pixels.assign(16, 0x00FF00);
    const QImage small = FlagPixmap(MakeFlagPicture(bitmap)).toImage();
    // Pixels of the 4 by 4 picture stay opaque, even green ones.
    EXPECT_EQ(small.pixel(3, 3), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(small.pixel(4, 4)), 0);
}

// The flag's corner pixels are transparent, while pixels inside keep full alpha.
TEST(FlagPixmap, TheOwnFlagHasASeeThroughMargin) {
    const QImage image = FlagPixmap(OwnFlag()).toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 15)), 0);
    EXPECT_EQ(image.pixel(8, 3), 0xFF000000u);
    EXPECT_EQ(image.pixel(8, 12), 0xFFFFCE00u);
}

// Filling and selecting through the view must emit neither activated nor currentIndexChanged, so
// handlers connected to either do not run while the listing works.
TEST(QtLanguageBox, FillsTheBoxWithoutRunningTheUsersSelectHandler) {
    QComboBox box;
    QtLanguageBox view(box);
    QSignalSpy picked(&box, &QComboBox::activated);
    QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
    view.addBuiltInRow("Deutsch (standard)");
    view.addPackRow("English", OwnFlag());
    view.selectRow(1);
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), "Deutsch (standard)");
    EXPECT_FALSE(box.itemIcon(1).isNull());
    EXPECT_EQ(box.currentIndex(), 1);
    view.clearRows();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(changed.count(), 0);
}

// However many packs there are, the open box shows 8 rows at most, in the toolkit's look and in every one
// of the program's; fewer packs show as many rows as there are.
TEST(QtLanguageBox, DropsDownWithAtMostEightRowsInEveryLook) {
    SkinEngine skins;
    // Look -1 keeps the toolkit's own style, 0 applies the main skin and each higher value n
    // applies additional skin n - 1.
    for (int look = -1; look < kLookCount; ++look) {
        if (look == 0)
            skins.useMainSkin();
        else if (look > 0)
            skins.useAdditionalSkin(look - 1);
        // The pack count includes the built-in row. With 12 rows the list shows 8; with 3 it shows
        // all 3.
        for (const int packs : {12, 3}) {
            SCOPED_TRACE("look " + std::to_string(look) + ", " + std::to_string(packs) + " packs");
            QComboBox box;
            QtLanguageBox view(box);
            view.addBuiltInRow("Deutsch (standard)");
            for (int i = 1; i < packs; ++i)
                view.addPackRow("Pack " + std::to_string(i), OwnFlag());
            box.show();
            box.showPopup();
            QAbstractItemView* list = box.view();
            const int rowHeight = list->sizeHintForRow(0);
            ASSERT_GT(rowHeight, 0);
            // The visible row count is the viewport height divided by one row's height, for
            // example 8 rows of 20 pixels in a 160-pixel viewport.
            EXPECT_EQ(list->viewport()->height() / rowHeight, std::min(packs, 8));
            box.hidePopup();
        }
    }
}

}  // namespace
}  // namespace korvane
