#include "ListColumns.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace korvane {

void KeepRoomForCaptions(QTreeWidget& list) {
    QHeaderView& header = *list.header();
    int width = 2 * list.frameWidth() + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    for (int column = 0; column < header.count(); ++column) {
        const int needed = header.sectionSizeHint(column);
        if (header.sectionResizeMode(column) == QHeaderView::Stretch) {
            width += needed;
            continue;
        }
        // A width given by the caption's width in the list's font may fall short of what a look's header
        // draws around the caption.
        if (header.sectionSize(column) < needed)
            header.resizeSection(column, needed);
        width += header.sectionSize(column);
    }
    list.setMinimumWidth(width);
}

void LetColumnsSizeThemselves(QTreeWidget& list, std::initializer_list<int> columns) {
    QHeaderView& header = *list.header();
    header.setStretchLastSection(false);
    for (int column : columns)
        header.setSectionResizeMode(column, QHeaderView::Stretch);
    QTreeWidget* view = &list;
    // A new caption (another language), a column given a width, or a new look change what the list needs.
    QObject::connect(header.model(), &QAbstractItemModel::headerDataChanged, view,
                     [view] { KeepRoomForCaptions(*view); });
    QObject::connect(&header, &QHeaderView::sectionResized, view, [view](int column) {
        if (view->header()->sectionResizeMode(column) != QHeaderView::Stretch)
            KeepRoomForCaptions(*view);
    });
    KeepRoomForCaptions(list);
}

}  // namespace korvane
