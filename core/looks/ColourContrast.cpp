/*
 * Computes the contrast ratio of two colours from their relative luminance and, for text on a dark
 * ground, raises a faint ink's HSL lightness until it reaches body-text contrast.
 */
#include "ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

constexpr double kReadAtAGlance = 3.0;
constexpr double kReadable = 4.5;

double Luminance(const QColor& c) {
    auto linear = [](double channel) {
        // Undoes the sRGB gamma of one channel in 0 to 1: values up to 0.04045 are linear, and the
        // rest follow the 2.4 power curve.
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& ink, const QColor& ground) {
    // Dark: white stands out from it more than black does.
    const bool dark = ContrastRatio(Qt::white, ground) > ContrastRatio(Qt::black, ground);
    if (!dark || ContrastRatio(ink, ground) >= kReadAtAGlance)
        return ink;
    QColor lighter = ink.toHsl();
    // Lightness rises in steps of 4. At 255 the loop stops, even if 4.5:1 has not been reached.
    while (lighter.lightness() < 255 && ContrastRatio(lighter, ground) < kReadable)
        lighter.setHsl(lighter.hslHue(), lighter.hslSaturation(), std::min(255, lighter.lightness() + 4));
    return lighter.toRgb();
}

}  // namespace korvane
