/*
 * Renders the TrayPicture values 0 to 8 and checks that each image is 16 by 16 and that no two are
 * alike.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "TrayPictureChoice.h"
#include "TrayPictures.h"

namespace korvane {
namespace {

TEST(TrayPictures, NineDistinctSixteenPixelPictures) {
    std::set<QByteArray> seen;
    for (int i = 0; i < 9; ++i) {
        const QImage image = TrayPixmap(static_cast<TrayPicture>(i)).toImage();
        EXPECT_EQ(image.size(), QSize(16, 16)) << TrayPictureName(static_cast<TrayPicture>(i));
        // The set is keyed on each image's raw pixel bytes, so two equal pictures would share one
        // entry and the count would drop below 9.
        seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), 9u);
}

}  // namespace
}  // namespace korvane
