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
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <optional>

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

// The toolkit's own inner parts (a scrolled area's viewport, a tab page stack) are not the window's
// controls; the texts of its boxes are.
bool Inner(const QWidget& control) {
    return control.objectName().startsWith("qt_") && qobject_cast<const QLabel*>(&control) == nullptr;
}

// A scrolled area shows part of what it holds on purpose.
bool Scrolls(const QWidget& parent) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent.parentWidget());
    return area != nullptr && area->viewport() == &parent;
}

// Whether `control` is a button that shows a text (a tool button may keep one that it does not show).
bool ShowsText(const QWidget* control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if (button == nullptr || button->text().isEmpty())
        return false;
    const auto* tool = qobject_cast<const QToolButton*>(button);
    if (tool == nullptr)
        return true;
    const int shown = tool->toolButtonStyle() == Qt::ToolButtonFollowStyle
                          ? tool->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, tool)
                          : tool->toolButtonStyle();
    return shown != Qt::ToolButtonIconOnly;
}

// The smallest rectangle that holds every pixel in which `a` and `b` differ.
QRect Difference(const QImage& a, const QImage& b) {
    QRect found;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                found = found.united(QRect(x, y, 1, 1));
        }
    }
    return found;
}

// How large the picture of `button` is drawn: the part of the button that changes when it loses its picture.
QSize DrawnPictureSize(QAbstractButton& button) {
    const QIcon picture = button.icon();
    const QImage with = button.grab().toImage();
    button.setIcon(QIcon());
    const QImage without = button.grab().toImage();
    button.setIcon(picture);
    return Difference(with, without).size();
}

// How large the picture itself is: its pixels that are not transparent, at the button's picture size.
QSize OwnPictureSize(const QAbstractButton& button) {
    const QImage own = button.icon().pixmap(button.iconSize()).toImage();
    QImage clear(own.size(), own.format());
    clear.fill(Qt::transparent);
    return Difference(own, clear).size();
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
        if (!control->isVisible() || control->isWindow() || Inner(*control))
            continue;
        const QWidget& parent = *control->parentWidget();
        if (!parent.rect().contains(control->geometry()) && !Scrolls(parent)) {
            faults.push_back(Name(control) + " at " + Rect(control->geometry()) + " reaches past " +
                             Name(&parent) + " of " + Size(parent.size()));
        }
        // A button that shows only a picture or an arrow (a file dialog's tools, a tab bar's scroll buttons)
        // may be given a little less than its style would like; its picture is checked below.
        const bool carriesText = qobject_cast<QLabel*>(control) || ShowsText(control) ||
                                 qobject_cast<QGroupBox*>(control) ||
                                 qobject_cast<QAbstractSpinBox*>(control) ||
                                 qobject_cast<QComboBox*>(control) || qobject_cast<QTabBar*>(control);
        if (carriesText && Smaller(control->size(), control->minimumSizeHint())) {
            faults.push_back(Name(control) + " needs " + Size(control->minimumSizeHint()) + ", gets " +
                             Size(control->size()));
        }
        if (auto* pictured = qobject_cast<QAbstractButton*>(control);
            pictured != nullptr && !ShowsText(pictured) && !pictured->icon().isNull()) {
            // A button of a picture alone that a look leaves too little room draws it smaller.
            const QSize own = OwnPictureSize(*pictured);
            const QSize drawn = DrawnPictureSize(*pictured);
            if (drawn.width() < own.width() - 1 || drawn.height() < own.height() - 1) {
                faults.push_back(Name(pictured) + ": its picture of " + Size(own) + " is drawn at " +
                                 Size(drawn));
            }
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

std::optional<double> TextContrast(QWidget& window, QWidget& control) {
    std::function<void(const QString&)> setText;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        text = label->text();
        setText = [label](const QString& t) { label->setText(t); };
    } else if (auto* button = qobject_cast<QAbstractButton*>(&control); ShowsText(button)) {
        text = button->text();
        setText = [button](const QString& t) { button->setText(t); };
    } else if (auto* box = qobject_cast<QGroupBox*>(&control)) {
        text = box->title();
        setText = [box](const QString& t) { box->setTitle(t); };
    } else if (auto* field = qobject_cast<QLineEdit*>(&control)) {
        text = field->text();
        setText = [field](const QString& t) { field->setText(t); };
    }
    // Only what is shown of it: a scrolled page shows part of its controls.
    const QRect shown = control.visibleRegion().boundingRect();
    if (text.isEmpty() || shown.isEmpty())
        return std::nullopt;
    const QRect place = shown.translated(control.mapTo(&window, QPoint(0, 0))).intersected(window.rect());
    const QImage with = window.grab(place).toImage();
    const QSignalBlocker quiet(&control);
    setText({});
    const QImage without = window.grab(place).toImage();
    setText(text);
    double most = 0;
    for (int y = 0; y < std::min(with.height(), without.height()); ++y) {
        for (int x = 0; x < std::min(with.width(), without.width()); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                most = std::max(most, ContrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)));
        }
    }
    return most;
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
        if (!control->isVisible() || !control->isEnabled() || Inner(*control))
            continue;
        const std::optional<double> contrast = TextContrast(window, *control);
        if (contrast && *contrast < kLeast)
            faults.push_back(Name(control) + ": its text stands out " + std::to_string(*contrast) + ":1");
    }
    return faults;
}

}  // namespace korvane::test
