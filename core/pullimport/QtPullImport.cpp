/*
 * Finds the page's Import button by name and runs the import over the QtPullEditor's editor on
 * each click. A missing button throws before anything is connected.
 */
#include "QtPullImport.h"

#include <QAbstractButton>
#include <QWidget>
#include <stdexcept>

#include "QtPullEditor.h"

namespace korvane {

QtPullImport::QtPullImport(QWidget& window, QtPullEditor& editor) : import_(editor.editor()) {
    auto* button = window.findChild<QAbstractButton*>("cmdOskelt_Import");
    if (button == nullptr)
        throw std::logic_error("the pull-account page lacks the control cmdOskelt_Import");
    connect(button, &QAbstractButton::clicked, this, [this] { import_.cmdOskelt_ImportClick(); });
}

}  // namespace korvane
