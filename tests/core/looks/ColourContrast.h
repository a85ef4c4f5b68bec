#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace korvane::test {

// How far apart two colours are for a reader: the ratio of their relative luminances (each plus 0.05), from
// 1 (the same) to 21 (black on white). Body text wants 4.5, large or bold text at least 3.
inline double ContrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace korvane::test
