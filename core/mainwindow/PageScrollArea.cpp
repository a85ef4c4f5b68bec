#include "PageScrollArea.h"

#include <QEvent>

namespace korvane {

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize PageScrollArea::sizeHint() const {
    const QWidget* page = widget();
    if (page == nullptr)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return page->minimumSizeHint() + QSize(frame, frame);
}

bool PageScrollArea::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && !isWindow()) {
        // The page needs other room now (a new state text, new texts, a new look): so does everything that
        // holds it, up to the window, which may grow to show it whole. Told only of the area, the layouts
        // in between would not pass it on: they were not laid out again since their last change.
        for (QWidget* holder = this; !holder->isWindow(); holder = holder->parentWidget())
            holder->updateGeometry();
    }
    return QScrollArea::event(event);
}

}  // namespace korvane
