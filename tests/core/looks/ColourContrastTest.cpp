// How far two colours stand apart for a reader, and the tints that keep a fixed colour readable on a dark
// window.
#include "ColourContrast.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ColourContrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);  // the usual grey's limit
    EXPECT_NEAR(ContrastRatio(QColor(0xFF, 0x00, 0x00), Qt::white), 4.0, 0.01);
}

TEST(ColourContrast, AFixedColourIsLightenedOnADarkWindowOnly) {
    const QColor dark(0x1E, 0x27, 0x34);   // the dark look's window
    const QColor light(0xF1, 0xEC, 0xD9);  // the first look's
    struct Case {
        const char* what;
        QColor ink;
        QColor ground;
        bool changes;
    };
    const Case cases[] = {
        {"navy on the dark window", QColor(0x00, 0x00, 0x80), dark, true},
        {"maroon on the dark window", QColor(0x80, 0x00, 0x00), dark, true},
        {"green on the dark window", QColor(0x00, 0x80, 0x00), dark, true},
        {"red, readable at a glance already", QColor(0xFF, 0x00, 0x00), dark, false},
        {"the dark look's own text", QColor(0xE8, 0xEE, 0xF6), dark, false},
        {"navy on a light window", QColor(0x00, 0x00, 0x80), light, false},
        {"a pale text on a light window, which no tint of its would save", QColor(0xC8, 0xBE, 0x9E), light,
         false},
        {"black on black", Qt::black, Qt::black, true},
    };
    for (const Case& c : cases) {
        const QColor drawn = ReadableOn(c.ink, c.ground);
        if (!c.changes) {
            EXPECT_EQ(drawn, c.ink) << c.what;
            continue;
        }
        EXPECT_GE(ContrastRatio(drawn, c.ground), 4.5) << c.what;
        EXPECT_GT(drawn.lightness(), c.ink.lightness()) << c.what;
        if (c.ink.hslSaturation() > 0) {
            EXPECT_NEAR(drawn.hslHue(), c.ink.hslHue(), 2) << c.what;  // the same colour, lighter
        }
    }
}

}  // namespace
}  // namespace korvane
