/*
 * Reports the natural width from sizeHint as the smallest width, keeping QLineEdit's own smallest
 * height.
 */
#include "ValueField.h"

namespace korvane {

ValueField::ValueField(QWidget* parent) : QLineEdit(parent) {}

QSize ValueField::minimumSizeHint() const {
    return {sizeHint().width(), QLineEdit::minimumSizeHint().height()};
}

}  // namespace korvane
