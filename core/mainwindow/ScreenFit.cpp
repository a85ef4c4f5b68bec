/*
 * Fits a window's rectangle into a screen's free area: on opening it is capped at the area's size
 * and centred, and later it is capped and shifted the least distance needed to lie inside.
 */
#include "ScreenFit.h"

#include <QStyle>
#include <algorithm>

namespace korvane {

QRect OpeningRect(QSize wanted, const QRect& area) {
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted.boundedTo(area.size()), area);
}

QRect KeptInside(const QRect& rect, const QRect& area) {
    QRect kept(rect.topLeft(), rect.size().boundedTo(area.size()));
    // Pulling the right and bottom edges in first, then the left and top, keeps the top-left
    // corner inside. For example, in an area 100 wide, a rect 30 wide at x=90 ends at x=70.
    kept.moveRight(std::min(kept.right(), area.right()));
    kept.moveBottom(std::min(kept.bottom(), area.bottom()));
    kept.moveLeft(std::max(kept.left(), area.left()));
    kept.moveTop(std::max(kept.top(), area.top()));
    return kept;
}

}  // namespace korvane
