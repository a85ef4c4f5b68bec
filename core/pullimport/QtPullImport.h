#pragma once

#include <QObject>

#include "PullImport.h"

class QWidget;

namespace korvane {

class QtPullEditor;

// The Import button of the pull-account page, bound to the import over the page's editor.
class QtPullImport final : public QObject {
public:
    // Throws std::logic_error when the window has no button `cmdOskelt_Import`.
    QtPullImport(QWidget& window, QtPullEditor& editor);

    PullImport& import() { return import_; }

private:
    PullImport import_;
};

}  // namespace korvane
