#pragma once

#include <QLabel>

namespace korvane {

// A hint label that may wrap. A wrapping label's usual smallest size says nothing of the height its lines
// need, and layouts that trade height for width give it only what its lines need at the width they happen
// to give, which a window's smallest size never learns. So this one asks, as its smallest size, for the
// narrowest width at which its text takes at most two lines and for the height of its text at
// that width, and trades nothing: wherever a layout puts it, its whole text shows. A text that breaks its own
// lines keeps them as they are.
class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
};

}  // namespace korvane
