#pragma once

#include <QLineEdit>

namespace korvane {

// A field for a value such as a server's name or an address. A layout short of room would give a field no
// more than its smallest size, the room of a few characters, and the looks' frames and padding take some
// of it: a usual server name would show with its start or end cut, in some looks and not in others. This
// one never gets narrower than the toolkit's natural width of a field, which holds some seventeen
// characters inside whatever frame and padding the look gives it. A longer value scrolls in it as usual.
class ValueField : public QLineEdit {
public:
    explicit ValueField(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
};

}  // namespace korvane
