#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>

#include "ColourContrast.h"

namespace korvane::test {

namespace {

std::string Size(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string Rect(const QRect& rect) {
    return Size(rect.size()) + "+" + std::to_string(rect.x()) + "+" + std::to_string(rect.y());
}

bool Smaller(QSize got, QSize need) {
    return got.width() < need.width() || got.height() < need.height();
}

// A scrolled area shows part of what it holds on purpose.
bool Scrolls(const QWidget& parent) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent.parentWidget());
    return area != nullptr && area->viewport() == &parent;
}

}  // namespace

std::string Name(const QObject* object) {
    const QString name = object->objectName();
    return (name.isEmpty() ? QString(object->metaObject()->className()) : name).toStdString();
}

std::vector<std::string> LayoutFaults(QWidget& window) {
    std::vector<std::string> faults;
    if (window.isWindow() && window.screen() != nullptr &&
        !window.screen()->availableGeometry().contains(window.frameGeometry())) {
        faults.push_back(Name(&window) + " at " + Rect(window.frameGeometry()) +
                         " reaches past the screen's " + Rect(window.screen()->availableGeometry()));
    }
    for (QLayout* layout : window.findChildren<QLayout*>()) {
        const QWidget* owner = layout->parentWidget();
        if (owner == nullptr || !owner->isVisible())
            continue;
        // A control's own layout has the whole control (its margins and a menu bar included); a layout
        // within another has the place that one gave it.
        const bool own = owner->layout() == layout;
        const QSize got = own ? owner->size() : layout->geometry().size();
        const QSize need = own ? layout->totalMinimumSize() : layout->minimumSize();
        if (Smaller(got, need))
            faults.push_back("layout of " + Name(owner) + " needs " + Size(need) + ", gets " + Size(got));
    }
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->isWindow() || control->objectName().startsWith("qt_"))
            continue;
        const QWidget& parent = *control->parentWidget();
        if (!parent.rect().contains(control->geometry()) && !Scrolls(parent)) {
            faults.push_back(Name(control) + " at " + Rect(control->geometry()) + " reaches past " +
                             Name(&parent) + " of " + Size(parent.size()));
        }
        const auto* button = qobject_cast<QAbstractButton*>(control);
        // A button that shows only an arrow (a tab bar's scroll buttons) makes do with what it is given.
        const bool carriesText =
            qobject_cast<QLabel*>(control) ||
            (button != nullptr && (!button->text().isEmpty() || !button->icon().isNull())) ||
            qobject_cast<QGroupBox*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
            qobject_cast<QComboBox*>(control) || qobject_cast<QTabBar*>(control);
        if (carriesText && Smaller(control->size(), control->minimumSizeHint())) {
            faults.push_back(Name(control) + " needs " + Size(control->minimumSizeHint()) + ", gets " +
                             Size(control->size()));
        }
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && !label->text().isEmpty()) {
            const QRect room = label->contentsRect().marginsRemoved(
                QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
            const QFontMetrics metrics(label->font());
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    faults.push_back(Name(label) + ": the wrapped text is taller than the label");
                // A word longer than the line is not broken but cut.
                for (const QString& word :
                     label->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
                    if (metrics.horizontalAdvance(word) > room.width()) {
                        faults.push_back(Name(label) + ": the word \"" + word.toStdString() +
                                         "\" is wider than " + std::to_string(room.width()));
                    }
                }
            } else {
                const QSize text = metrics.size(Qt::TextShowMnemonic, label->text());
                if (Smaller(room.size(), text)) {
                    faults.push_back(Name(label) + ": text " + Size(text) + " in " + Size(room.size()) +
                                     " \"" + label->text().toStdString() + "\"");
                }
            }
        }
        if (auto* list = qobject_cast<QTreeWidget*>(control)) {
            const QHeaderView& header = *list->header();
            for (int column = 0; column < header.count(); ++column) {
                if (header.sectionSize(column) < header.sectionSizeHint(column)) {
                    faults.push_back(Name(list) + " column " + std::to_string(column) + " needs " +
                                     std::to_string(header.sectionSizeHint(column)) + ", gets " +
                                     std::to_string(header.sectionSize(column)));
                }
            }
        }
    }
    return faults;
}

void SavePicture(QWidget& window, const std::string& name) {
    const QString folder = QString(KORVANE_BIN_DIR) + "/../screenshots";
    QDir().mkpath(folder);
    window.grab().save(folder + "/" + QString::fromStdString(name) + ".png");
}

std::vector<std::string> ColourFaults(QWidget& window) {
    constexpr double kLeast = 3.0;
    std::vector<std::string> faults;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled() || control->objectName().startsWith("qt_"))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(control))
            text = box->title();
        if (text.isEmpty())
            continue;
        const QPalette& palette = control->palette();
        const double contrast =
            ContrastRatio(palette.color(control->foregroundRole()), palette.color(QPalette::Window));
        if (contrast < kLeast) {
            faults.push_back(Name(control) + ": contrast " + std::to_string(contrast) + " of " +
                             palette.color(control->foregroundRole()).name().toStdString() + " on " +
                             palette.color(QPalette::Window).name().toStdString());
        }
    }
    return faults;
}

}  // namespace korvane::test
