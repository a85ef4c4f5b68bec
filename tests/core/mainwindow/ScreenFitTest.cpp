// Where the main window lies on a screen whose free area may be smaller than the window would like.
#include "ScreenFit.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A small laptop's screen with a panel along its top.
const QRect kArea(0, 24, 1024, 576);

TEST(ScreenFit, TheOpeningRectangleIsCentredAndNoLargerThanTheArea) {
    struct Case {
        QSize wanted;
        QRect expected;
    };
    const Case cases[] = {
        {{672, 383}, {176, 121, 672, 383}},  // the designed size, in the middle
        {{1048, 453}, {0, 86, 1024, 453}},   // wider than the screen: as wide as the area, from its left
        {{800, 700}, {112, 24, 800, 576}},   // taller: as tall as the area, below the panel
        {{1200, 900}, {0, 24, 1024, 576}},   // both: the whole area
        {{1024, 576}, {0, 24, 1024, 576}},   // exactly the area
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpeningRect(c.wanted, kArea), c.expected) << c.wanted.width() << "x" << c.wanted.height();
    }
}

TEST(ScreenFit, AGrownRectangleIsMovedBackOntoTheArea) {
    struct Case {
        QRect grown;
        QRect expected;
    };
    const Case cases[] = {
        {{100, 100, 600, 400}, {100, 100, 600, 400}},  // inside: unchanged
        {{102, 78, 1048, 453}, {0, 78, 1024, 453}},    // grown past the right edge, wider than the area
        {{500, 78, 900, 453}, {124, 78, 900, 453}},    // past the right edge: moved left as far as needed
        {{-12, 78, 900, 453}, {0, 78, 900, 453}},      // past the left edge
        {{100, 300, 600, 400}, {100, 200, 600, 400}},  // past the bottom
        {{100, 0, 600, 400}, {100, 24, 600, 400}},     // under the panel
    };
    for (const Case& c : cases) {
        const QRect kept = KeptInside(c.grown, kArea);
        EXPECT_EQ(kept, c.expected) << c.grown.x() << "," << c.grown.y();
        EXPECT_TRUE(kArea.contains(kept));
    }
}

}  // namespace
}  // namespace korvane
