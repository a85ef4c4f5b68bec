#pragma once

#include <QRect>
#include <QSize>

namespace korvane {

// A window's rectangle on a screen whose free area is `area` (less the frame around the window).

// Where a window opens that would like `wanted`: as large as that, or as the area where it is smaller,
// and centred in the area.
QRect OpeningRect(QSize wanted, const QRect& area);

// `rect`, no larger than the area, moved as little as it takes to lie inside it.
QRect KeptInside(const QRect& rect, const QRect& area);

}  // namespace korvane
