#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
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

// How far a text stands out from what it is written on, from a picture `with` it and one `without` it: the
// pixels that change when the text goes are its ink, and what they change to is its ground; the most that
// any of them stands out, since a glyph's edges blend into its ground.
double InkContrast(const QImage& with, const QImage& without) {
    double most = 0;
    for (int y = 0; y < std::min(with.height(), without.height()); ++y) {
        for (int x = 0; x < std::min(with.width(), without.width()); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                most = std::max(most, ContrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)));
        }
    }
    return most;
}

// Whether `field` shows its whole text. A field too narrow for its text shows the part around its cursor:
// drawn with the cursor at the start and at the end, it shows two different parts.
bool ShowsWholeText(QLineEdit& field) {
    if (field.text().isEmpty())
        return true;
    const QSignalBlocker quiet(&field);
    const int cursor = field.cursorPosition();
    const int selectionStart = field.selectionStart();
    const int selectionLength = field.selectionLength();
    // A blinking cursor would tell the two pictures apart, whatever the text does.
    const bool focused = field.hasFocus() && !field.isReadOnly();
    if (focused)
        field.setReadOnly(true);
    field.setCursorPosition(0);
    const QImage start = field.grab().toImage();
    field.setCursorPosition(static_cast<int>(field.text().size()));
    const QImage end = field.grab().toImage();
    if (focused)
        field.setReadOnly(false);
    if (selectionLength > 0)
        field.setSelection(selectionStart, selectionLength);
    else
        field.setCursorPosition(cursor);
    return start == end;
}

// How many of the rows of `list` it shows whole.
int RowsShownWhole(const QAbstractItemView& list) {
    const QAbstractItemModel& model = *list.model();
    const QRect room = list.viewport()->rect();
    int whole = 0;
    for (int row = 0; row < model.rowCount(list.rootIndex()); ++row) {
        const QRect place = list.visualRect(model.index(row, 0, list.rootIndex()));
        if (!place.isEmpty() && place.top() >= room.top() && place.bottom() <= room.bottom())
            ++whole;
    }
    return whole;
}

}  // namespace

std::string Name(const QObject* object) {
    const QString name = object->objectName();
    return (name.isEmpty() ? QString(object->metaObject()->className()) : name).toStdString();
}

std::vector<std::string> LayoutFaults(QWidget& window) {
    std::vector<std::string> faults;
    // How much taller the window could be on its screen.
    int roomBelowOrAbove = 0;
    if (window.isWindow() && window.screen() != nullptr) {
        const QRect screen = window.screen()->availableGeometry();
        if (!screen.contains(window.frameGeometry())) {
            faults.push_back(Name(&window) + " at " + Rect(window.frameGeometry()) +
                             " reaches past the screen's " + Rect(screen));
        }
        roomBelowOrAbove = std::max(0, screen.height() - window.frameGeometry().height());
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
        if (auto* field = qobject_cast<QLineEdit*>(control); field != nullptr && !ShowsWholeText(*field))
            faults.push_back(Name(field) + ": its text \"" + field->displayText().toStdString() +
                             "\" is cut");
        // A list's header is a list of its columns, never short of rows.
        if (auto* list = qobject_cast<QAbstractItemView*>(control);
            list != nullptr && list->model() != nullptr && qobject_cast<QHeaderView*>(list) == nullptr) {
            // A list shows a few rows at least, or all it holds, unless the screen has no room for more.
            constexpr int kFewRows = 3;
            const int rows = list->model()->rowCount(list->rootIndex());
            const int whole = RowsShownWhole(*list);
            if (whole < std::min(rows, kFewRows) && roomBelowOrAbove > 0) {
                faults.push_back(Name(list) + " shows " + std::to_string(whole) + " of its " +
                                 std::to_string(rows) + " rows whole, with " +
                                 std::to_string(roomBelowOrAbove) + " pixels free on the screen");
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
    return InkContrast(with, without);
}

std::optional<double> CellTextContrast(QWidget& window, QAbstractItemView& list, const QModelIndex& cell) {
    const QString text = cell.data(Qt::DisplayRole).toString();
    const QRect shown = list.visualRect(cell).intersected(list.viewport()->rect());
    if (text.isEmpty() || shown.isEmpty())
        return std::nullopt;
    const QRect place =
        shown.translated(list.viewport()->mapTo(&window, QPoint(0, 0))).intersected(window.rect());
    QAbstractItemModel& model = *list.model();
    const QImage with = window.grab(place).toImage();
    {
        const QSignalBlocker quiet(&model);
        model.setData(cell, QString(), Qt::DisplayRole);
    }
    const QImage without = window.grab(place).toImage();
    {
        const QSignalBlocker quiet(&model);
        model.setData(cell, text, Qt::DisplayRole);
    }
    return InkContrast(with, without);
}

void SavePicture(QWidget& window, const std::string& name) {
    const QString folder = QString(KORVANE_BIN_DIR) + "/../screenshots";
    QDir().mkpath(folder);
    window.grab().save(folder + "/" + QString::fromStdString(name) + ".png");
}

std::vector<std::string> ColourFaults(QWidget& window) {
    constexpr double kLeast = 3.0;
    // A list's chosen row takes its colours from the palette alone, and is read also while the list is off:
    // it is the account that the editor beside it shows.
    constexpr double kChosenRow = 4.5;
    std::vector<std::string> faults;
    for (QAbstractItemView* list : window.findChildren<QAbstractItemView*>()) {
        if (!list->isVisible() || list->selectionModel() == nullptr)
            continue;
        for (const QModelIndex& cell : list->selectionModel()->selectedIndexes()) {
            const std::optional<double> contrast = CellTextContrast(window, *list, cell);
            if (contrast && *contrast < kChosenRow) {
                faults.push_back(Name(list) + (list->isEnabled() ? "" : ", greyed,") + " chosen row " +
                                 std::to_string(cell.row()) + " column " + std::to_string(cell.column()) +
                                 ": its text stands out " + std::to_string(*contrast) + ":1");
            }
        }
    }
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
