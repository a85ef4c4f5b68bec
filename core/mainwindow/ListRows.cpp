#include "ListRows.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <algorithm>

namespace korvane {

namespace {

// The height the list's style gives a row of one line of text beside a picture, rows there or not.
int RowHeight(const QAbstractItemView& list) {
    QStyleOptionViewItem row;
    row.initFrom(&list);
    row.font = list.font();
    row.fontMetrics = list.fontMetrics();
    row.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    row.text = QStringLiteral("Xg");
    const int picture = list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
    row.decorationSize = list.iconSize().isValid() ? list.iconSize() : QSize(picture, picture);
    return list.style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), &list).height();
}

}  // namespace

void KeepRoomForRows(QAbstractItemView& list, int rows) {
    int height = 2 * list.frameWidth() + rows * RowHeight(list);
    if (const auto* tree = qobject_cast<const QTreeView*>(&list); tree != nullptr && !tree->isHeaderHidden())
        height += tree->header()->sizeHint().height();
    list.setMinimumHeight(std::max(height, list.minimumSizeHint().height()));
}

}  // namespace korvane
