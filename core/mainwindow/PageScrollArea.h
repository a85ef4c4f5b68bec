#pragma once

#include <QScrollArea>

namespace korvane {

// What a page shows, scrolled where the window is smaller than the page needs: on a small screen, or once
// the user made the window smaller. It asks for the room its page needs to show whole, and makes do with
// far less.
class PageScrollArea : public QScrollArea {
public:
    explicit PageScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
};

}  // namespace korvane
