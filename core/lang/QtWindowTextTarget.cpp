/*
 * Carries out each window-text request on a Qt widget found by object name beneath root_, passing
 * every text through Dialogs::displayText first. find throws when no child of the requested class
 * has that name, so a setter never silently skips a control. Hooks let the owner supply the
 * page-change handling, the button pictures and the repainting, and busy_ receives the busy-cursor
 * requests.
 */
#include "QtWindowTextTarget.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <stdexcept>

#include "Dialogs.h"

namespace korvane {

namespace {

QString Shown(const std::string& text) {
    return QString::fromStdString(Dialogs::displayText(text));
}

}  // namespace

QtWindowTextTarget::QtWindowTextTarget(QWidget* root, Hooks hooks) : root_(root), hooks_(std::move(hooks)) {}

QtWindowTextTarget::~QtWindowTextTarget() = default;

template <class T>
T* QtWindowTextTarget::find(const std::string& name) const {
    // findChild searches the whole tree and matches the class as well, so a widget with the right
    // name but the wrong class counts as missing.
    T* found = root_->findChild<T*>(QString::fromStdString(name));
    if (found == nullptr) {
        throw std::runtime_error("the main window has no " + std::string(T::staticMetaObject.className()) +
                                 " named " + name);
    }
    return found;
}

void QtWindowTextTarget::setControlText(ControlKind kind, const std::string& name, const std::string& text) {
    switch (kind) {
        case ControlKind::MainWindow:
            // The title goes to root's top-level window, and `name` is not used.
            root_->window()->setWindowTitle(Shown(text));
            return;
        case ControlKind::Menu:
            find<QMenu>(name)->setTitle(Shown(text));
            return;
        case ControlKind::MenuItem:
            find<QAction>(name)->setText(Shown(text));
            return;
        case ControlKind::Page: {
            QWidget* page = find<QWidget>(name);
            // A page carries no caption of its own: the nearest ancestor QTabWidget that holds it
            // as a page shows its tab text. The walk is needed because a page's direct parent is
            // the tab widget's internal stack.
            for (QWidget* w = page->parentWidget(); w != nullptr; w = w->parentWidget()) {
                auto* tabs = qobject_cast<QTabWidget*>(w);
                if (tabs != nullptr && tabs->indexOf(page) >= 0) {
                    tabs->setTabText(tabs->indexOf(page), Shown(text));
                    return;
                }
            }
            throw std::runtime_error("the main window's " + name + " is not a page");
        }
        case ControlKind::ToolButton:
        case ControlKind::CheckBox:
            find<QAbstractButton>(name)->setText(Shown(text));
            return;
        case ControlKind::GroupBox:
            find<QGroupBox>(name)->setTitle(Shown(text));
            return;
        case ControlKind::Label:
            find<QLabel>(name)->setText(Shown(text));
            return;
        // A column caption needs a column number, which only setColumnCaption receives, so this
        // kind falls through to the logic_error.
        case ControlKind::ListColumn:
            break;
    }
    throw std::logic_error("a list column's caption needs its column");
}

void QtWindowTextTarget::setColumnCaption(const std::string& list, int column, const std::string& text) {
    auto* tree = find<QTreeWidget>(list);
    if (column < 0 || column >= tree->columnCount()) {
        throw std::runtime_error("the main window's " + list + " has no column " + std::to_string(column));
    }
    tree->headerItem()->setText(column, Shown(text));
}

void QtWindowTextTarget::fitColumnToCaption(const std::string& list, int column, int padding) {
    auto* tree = find<QTreeWidget>(list);
    // The caption is measured as it already stands in the header, so this must follow
    // setColumnCaption. Example: a caption 70 pixels wide with padding 30 gives a column 100
    // pixels wide.
    const QString caption = tree->headerItem()->text(column);
    tree->setColumnWidth(column, QFontMetrics(tree->font()).horizontalAdvance(caption) + padding);
}

bool QtWindowTextTarget::isButtonDown(const std::string& name) {
    return find<QAbstractButton>(name)->isChecked();
}

void QtWindowTextTarget::setButtonImageIndex(const std::string& name, int index) {
    auto* button = find<QAbstractButton>(name);
    // The property is kept even when no hook is set.
    button->setProperty("imageIndex", index);
    if (hooks_.setImageIndex)
        hooks_.setImageIndex(button, index);
}

void QtWindowTextTarget::pageControlChange() {
    if (hooks_.pageControlChange)
        hooks_.pageControlChange();
}

void QtWindowTextTarget::setBusyCursor(bool busy) {
    busy_.show(busy);
}

void QtWindowTextTarget::repaint() {
    if (hooks_.repaint) {
        hooks_.repaint();
    } else {
        // update() schedules a repaint instead of painting at once.
        root_->window()->update();
    }
}

}  // namespace korvane
