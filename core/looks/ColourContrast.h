#pragma once

#include <QColor>

namespace korvane {

// How far two colours are apart for a reader: the ratio of their relative luminances (each plus 0.05), from
// 1 (the same) to 21 (black on white). Body text wants 4.5, large or bold text at least 3.
double ContrastRatio(const QColor& a, const QColor& b);

// `ink`, or where it stands out less than 3:1 from a dark `ground`, the same hue made lighter until it
// stands out 4.5:1: a colour chosen for text on a light window (navy, maroon, green), on a dark one. On a
// light ground every colour stays as it is.
QColor ReadableOn(const QColor& ink, const QColor& ground);

}  // namespace korvane
