/*
 * Tests the toolbar pictures from the drawn source through to the loaded pixmaps, and the skin
 * engine that switches the application palette between the six looks. DrawnPictures is checked by
 * its name lookup alone. Gaps wraps it to make the loader meet a missing picture, and
 * LoadToolbarImages is then checked for matching normal and disabled copies. The SkinEngine tests
 * read QApplication's palette before, during and after an engine's life, so they need a running
 * QApplication. They rely on the engine putting the toolkit's own palette back when it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <set>
#include <stdexcept>
#include <string>

#include "DisabledPictures.h"
#include "SkinEngine.h"
#include "ToolbarImages.h"
#include "ToolbarPictures.h"

namespace korvane {
namespace {

// Stops at the first pixel that passes. With fuchsia true, a pixel passes when its RGB, with alpha
// masked off, equals kFuchsia; with false, any other pixel passes. An empty image has no pixels
// and returns false.
bool HasColour(const QImage& image, bool fuchsia) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (((image.pixel(x, y) & 0xFFFFFFu) == kFuchsia) == fuchsia)
                return true;
    return false;
}

TEST(DrawnPictures, HasThirtySixDistinctPicturesAndTheLanguageButtonUnderCaseFreeNames) {
    DrawnPictures source;
    std::set<QByteArray> seen;
    for (int i = 0; i < kToolbarPictureCount; ++i) {
        SCOPED_TRACE(i);
        // Valid names run from "e0" to "e35". The list checked below shows that an out-of-range,
        // negative, zero-padded, bare or trailing-garbage name yields no picture.
        const auto image = source.picture("e" + std::to_string(i));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(16, 16));
        EXPECT_TRUE(HasColour(*image, true));   // a transparent part
        EXPECT_TRUE(HasColour(*image, false));  // and something to see
        // Each picture is converted to RGB32 before its bytes are compared. Pictures then count as
        // equal by their pixels alone, whatever format each was drawn in, and the set's size
        // counts the distinct ones.
        const QImage rgb = image->convertToFormat(QImage::Format_RGB32);
        seen.insert(
            QByteArray(reinterpret_cast<const char*>(rgb.constBits()), static_cast<int>(rgb.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kToolbarPictureCount));
    // The lookup ignores case, so "E17" and "e17" yield the same pixels.
    EXPECT_EQ(source.picture("E17")->convertToFormat(QImage::Format_RGB32),
              source.picture("e17")->convertToFormat(QImage::Format_RGB32));
    ASSERT_TRUE(source.picture("LNGBTN"));
    EXPECT_EQ(source.picture("lngbtn")->size(), QSize(32, 16));
    for (const char* name : {"e36", "e-1", "e017", "e", "x1", "e1a", ""})
        EXPECT_FALSE(source.picture(name)) << name;
}

// Serves the drawn pictures except those it is told to leave out.
class Gaps final : public PictureSource {
public:
    // A name is left out only when it matches an entry in missing exactly, so the test inserts
    // names in the case the loader asks for.
    std::optional<QImage> picture(std::string_view name) override {
        if (missing.count(std::string(name)))
            return std::nullopt;
        return drawn.picture(name);
    }
    std::set<std::string> missing;
    DrawnPictures drawn;
};

TEST(LoadToolbarImages, BuildsTheDisabledCopiesAtTheSameIndexes) {
    DrawnPictures source;
    const ToolbarImages images = LoadToolbarImages(source);
    ASSERT_EQ(images.normal.size(), 36u);
    ASSERT_EQ(images.disabled.size(), 36u);
    // Index 8 is a picture with strong red, which makes a greyed copy easy to tell from the
    // original.
    const QImage red = images.normal[8].toImage();  // Remove: red sign on paper
    const QImage grey = images.disabled[8].toImage();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Both copies must have the same transparent pixels. Where a pixel is visible in the
            // disabled copy, its red equals its blue, and its red is at least 77.
            EXPECT_EQ(qAlpha(red.pixel(x, y)), qAlpha(grey.pixel(x, y)));  // same see-through pixels
            if (qAlpha(grey.pixel(x, y)) != 0) {
                EXPECT_EQ(qRed(grey.pixel(x, y)), qBlue(grey.pixel(x, y)));
                EXPECT_GE(qRed(grey.pixel(x, y)), 77);
            }
        }
    }
    EXPECT_EQ(images.languageButton.size(), QSize(16, 16));
    EXPECT_EQ(images.languageButtonDisabled.size(), QSize(16, 16));
    EXPECT_NE(images.languageButton.toImage(), images.languageButtonDisabled.toImage());
    // Index 35 is the last of 36 pictures; 36 is one past the end and gives a null icon rather
    // than an error.
    EXPECT_FALSE(images.icon(35).isNull());
    EXPECT_TRUE(images.icon(36).isNull());
}

// Runs once per missing name, each time with a fresh source. The loader must throw
// std::runtime_error with the name in double quotes in its message. If it returns normally,
// ADD_FAILURE reports the name that went unnoticed.
TEST(LoadToolbarImages, AMissingPictureIsAnErrorNamingIt) {
    for (const char* name : {"e17", "lngbtn"}) {
        Gaps source;
        source.missing.insert(name);
        try {
            LoadToolbarImages(source);
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + name + "\""), std::string::npos)
                << e.what();
        }
    }
}

QColor WindowColour() {
    return QApplication::palette().color(QPalette::Window);
}

// The engine lives in the inner block, so the check after the block sees the palette left behind
// by its destructor.
TEST(SkinEngine, SwitchesBetweenTheSixLooksAndGivesTheToolkitsLookBackAtItsEnd) {
    const QColor own = WindowColour();
    {
        SkinEngine engine;
        EXPECT_EQ(engine.currentLook(), -1);
        // Additional skins are numbered 0 to kAdditionalSkins-1 and map to looks 1 to 5, with look
        // 0 being the main skin. 5 and -2 are both out of range, so no look is chosen and the
        // palette stays the toolkit's own.
        engine.useAdditionalSkin(5);  // outside the collection: nothing switches on
        engine.useAdditionalSkin(-2);
        EXPECT_EQ(engine.currentLook(), -1);
        EXPECT_EQ(WindowColour(), own);

        engine.useMainSkin();
        EXPECT_EQ(engine.currentLook(), 0);
        EXPECT_EQ(WindowColour(), LookNumber(0).palette.color(QPalette::Window));
        std::set<QRgb> windows;
        for (int i = 0; i < SkinEngine::kAdditionalSkins; ++i) {
            engine.useAdditionalSkin(i);
            EXPECT_EQ(engine.currentLook(), i + 1);
            EXPECT_EQ(WindowColour(), LookNumber(i + 1).palette.color(QPalette::Window));
            windows.insert(WindowColour().rgb());
        }
        EXPECT_EQ(windows.size(), 5u);  // five looks of their own
    }
    EXPECT_EQ(WindowColour(), own);
}

// The palette is changed by hand after choosing additional skin 2. Choosing skin 2 again applies
// nothing, so the hand-made colour survives. Choosing another look, here the main skin, applies
// that look's palette in full.
TEST(SkinEngine, ChoosingTheLookInUseChangesNothing) {
    SkinEngine engine;
    engine.useAdditionalSkin(2);
    QPalette changed = QApplication::palette();
    changed.setColor(QPalette::Window, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    engine.useAdditionalSkin(2);
    EXPECT_EQ(WindowColour(), QColor(1, 2, 3));
    engine.useMainSkin();
    EXPECT_EQ(WindowColour(), LookNumber(0).palette.color(QPalette::Window));
}

TEST(SkinEngine, AWindowMadeAtRunTimeTakesTheCurrentLook) {
    SkinEngine engine;
    engine.useAdditionalSkin(0);
    QWidget window;
    QPalette own;
    own.setColor(QPalette::Window, Qt::red);
    window.setPalette(own);
    // skinWindow replaces the window's own palette, here red, with the current look's. Additional
    // skin 0 is look 1.
    engine.skinWindow(&window);
    EXPECT_EQ(window.palette().color(QPalette::Window), LookNumber(1).palette.color(QPalette::Window));
    engine.useAdditionalSkin(3);  // and follows later changes, which reach it through the event loop
    // The switch to look 4 reaches the existing window only through a posted event, so the test
    // delivers posted events before checking.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.palette().color(QPalette::Window), LookNumber(4).palette.color(QPalette::Window));
}

}  // namespace
}  // namespace korvane
