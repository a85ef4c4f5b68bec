/*
 * Binds the pull-account page's widgets to the editor. The constructor looks every control up by
 * name into widgets_, checks the kinds of the list and the timeout control, and then connects each
 * control's change signal, the buttons' clicks, the list's selection and two key filters to the
 * editor's handlers. Each handler runs through fromUser, which drops the call while applying_ is
 * set. The view methods that the editor calls to change controls hold an Applying guard while they
 * work, so the editor's own writes never come back to it as user events. widgets_ is indexed by an
 * EditorControl's numeric value.
 */
#include "QtPullEditor.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <stdexcept>

#include "ListSelection.h"
#include "NamedControls.h"

#include "PullAccountItem.h"
#include "StoredText.h"

namespace korvane {

namespace {

using C = EditorControl;

// One entry for each EditorControl value from the first up to Oskelt_ListView, pairing each
// control with the object name it is looked up by.
constexpr std::array<ControlName<EditorControl>, static_cast<std::size_t>(C::Oskelt_ListView) + 1>
    kControlNames{{
        {C::edtPopServer, "edtPopServer"},
        {C::edtPopAccount, "edtPopAccount"},
        {C::edtPopPassword, "edtPopPassword"},
        {C::cbOskelt_Aktiv, "cbOskelt_Aktiv"},
        {C::Label5, "Label5"},
        {C::cbOskelt_SMTPServer, "cbOskelt_SMTPServer"},
        {C::edtOskelt_SMTPServer, "edtOskelt_SMTPServer"},
        {C::lblOskelt_SMTPServer, "lblOskelt_SMTPServer"},
        {C::cbOskelt_POPSocket, "cbOskelt_POPSocket"},
        {C::edtOskelt_POPSocket, "edtOskelt_POPSocket"},
        {C::lblOskelt_POPSocket, "lblOskelt_POPSocket"},
        {C::cbOskelt_SMTPSocket, "cbOskelt_SMTPSocket"},
        {C::edtOskelt_SMTPSocket, "edtOskelt_SMTPSocket"},
        {C::lblOskelt_SMTPSocket, "lblOskelt_SMTPSocket"},
        {C::cbOskelt_ErrorEvents, "cbOskelt_ErrorEvents"},
        {C::cbOskelt_WarningEvents, "cbOskelt_WarningEvents"},
        {C::cbOskelt_InfoEvents, "cbOskelt_InfoEvents"},
        {C::cbOskelt_TimeOut, "cbOskelt_TimeOut"},
        {C::edtOskelt_TimeOut, "edtOskelt_TimeOut"},
        {C::lblOskelt_TimeOut, "lblOskelt_TimeOut"},
        {C::cbOskelt_Recipient, "cbOskelt_Recipient"},
        {C::edtOskelt_Recipient, "edtOskelt_Recipient"},
        {C::lblOskelt_Recipient, "lblOskelt_Recipient"},
        {C::cbOskelt_RecipientField, "cbOskelt_RecipientField"},
        {C::edtOskelt_RecipientField, "edtOskelt_RecipientField"},
        {C::lblOskelt_RecipientField, "lblOskelt_RecipientField"},
        {C::cmdOskelt_Neu, "cmdOskelt_Neu"},
        {C::cmdOskelt_Loeschen, "cmdOskelt_Loeschen"},
        {C::cmdOskelt_Edit, "cmdOskelt_Edit"},
        {C::cmdOskelt_Save, "cmdOskelt_Save"},
        {C::cmdOskelt_Abbrechen, "cmdOskelt_Abbrechen"},
        {C::Oskelt_ListView, "Oskelt_ListView"},
    }};

// The build fails unless this check holds for the table. widget() indexes widgets_ by the enum's
// value, so the entries must line up with that value.
static_assert(NamesInEnumOrder(kControlNames));

// The spin edit's own line edit: its text is the timeout's text, also while it holds no number.
QLineEdit* SpinText(QWidget* spin) {
    // A QAbstractSpinBox edits its value through a QLineEdit child, and findChild returns that
    // child. The constructor refuses a spin box without one, so later callers use the result
    // unchecked.
    return spin->findChild<QLineEdit*>();
}

}  // namespace

// Members are built in declaration order, so editor_ gets this view while widgets_ still holds
// only null pointers and list_ is null; the body fills them in.
QtPullEditor::QtPullEditor(QWidget& window, PullEditorParts parts) : editor_(*this, std::move(parts)) {
    widgets_ = FindNamedControls(window, kControlNames, "the pull-account page");
    list_ = qobject_cast<QTreeWidget*>(widget(C::Oskelt_ListView));
    // text(), setText() and the spin connection use the spin's line edit without checking it, so
    // its kind is checked once here. Any mismatch throws before a single signal is connected.
    if (list_ == nullptr || qobject_cast<QAbstractSpinBox*>(widget(C::edtOskelt_TimeOut)) == nullptr ||
        SpinText(widget(C::edtOskelt_TimeOut)) == nullptr)
        throw std::logic_error("the pull-account page's list or timeout control is of another kind");
    connectControls();
}

template <typename Handler>
void QtPullEditor::fromUser(Handler handler) {
    // applying_ is true only inside an Applying guard, so a signal that Qt emits synchronously
    // from one of the view's setters is swallowed here rather than re-entering the editor.
    if (!applying_)
        handler();
}

void QtPullEditor::connectControls() {
    // Each control is connected according to its widget kind. Labels and non-checkable buttons get
    // no change connection here; the command buttons get their clicks further down.
    for (const auto& [control, name] : kControlNames) {
        // A plain copy of the control, for the lambdas to capture by value.
        const EditorControl c = control;
        QWidget* w = widget(c);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            connect(edit, &QLineEdit::textChanged, this,
                    [this, c] { fromUser([&] { editor_.textChanged(c); }); });
        } else if (qobject_cast<QAbstractSpinBox*>(w)) {
            // The spin box reports no change while its text is no number, such as an empty text.
            connect(SpinText(w), &QLineEdit::textChanged, this,
                    [this, c] { fromUser([&] { editor_.textChanged(c); }); });
        } else if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable()) {
            // toggled fires for user clicks and for setChecked alike, and only when the state
            // actually flips; the guard in setChecked keeps the second case out.
            connect(box, &QAbstractButton::toggled, this,
                    [this, c] { fromUser([&] { editor_.boxClicked(c); }); });
        }
    }
    // Binds a button's clicked signal to the PullEditor member function given by pointer, called
    // on editor_ through fromUser.
    const auto click = [this](EditorControl c, void (PullEditor::*handler)()) {
        connect(qobject_cast<QAbstractButton*>(widget(c)), &QAbstractButton::clicked, this,
                [this, handler] { fromUser([&] { (editor_.*handler)(); }); });
    };
    click(C::cmdOskelt_Neu, &PullEditor::cmdOskelt_NeuClick);
    click(C::cmdOskelt_Loeschen, &PullEditor::cmdOskelt_LoeschenClick);
    click(C::cmdOskelt_Edit, &PullEditor::cmdOskelt_EditClick);
    click(C::cmdOskelt_Save, &PullEditor::cmdOskelt_SaveClick);
    click(C::cmdOskelt_Abbrechen, &PullEditor::cmdOskelt_AbbrechenClick);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        fromUser([&] {
            // Only a row that becomes selected is loaded; losing the selection does nothing.
            if (const int selected = selectedRow(); selected >= 0)
                editor_.Oskelt_ListViewSelectItem(selected);
        });
    });
    // The filter below watches key releases on the list and key presses on the Aktiv box.
    list_->installEventFilter(this);
    widget(C::cbOskelt_Aktiv)->installEventFilter(this);
}

bool QtPullEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // While a key is held, Qt sends auto-repeated release events; skipping them gives one
        // call, at the real release, telling whether the key was Delete.
        if (!key->isAutoRepeat())
            fromUser([&] { editor_.Oskelt_ListViewKeyUp(key->key() == Qt::Key_Delete); });
    } else if (watched == widget(C::cbOskelt_Aktiv) && event->type() == QEvent::KeyPress) {
        // A key that types a character, as the box's key-press event knows them.
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
            fromUser([&] { editor_.cbOskelt_AktivKeyPress(); });
    }
    // Every event is forwarded and none is consumed, so the list and the box still handle their
    // keys themselves.
    return QObject::eventFilter(watched, event);
}

namespace {

// Marks the editor's own changes for the time one of them takes.
class Applying {
public:
    // Saves the flag's earlier value and restores it, so nested guards keep it set until the
    // outermost one ends. For example, the outer guard sees false and sets true, the inner guard
    // sees true and restores true, and the outer guard then restores false.
    explicit Applying(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Applying() { flag_ = before_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    bool& flag_;
    bool before_;
};

}  // namespace

// Line edits, the spin's line edit and labels give their text; any other kind of widget gives an
// empty string.
std::string QtPullEditor::text(EditorControl control) const {
    QWidget* w = widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return StoredText(*edit);
    if (qobject_cast<QAbstractSpinBox*>(w))
        return StoredText(*SpinText(w));
    if (auto* label = qobject_cast<QLabel*>(w))
        return StoredText(*label);
    return {};
}

void QtPullEditor::setText(EditorControl control, const std::string& text) {
    const Applying quiet(applying_);
    QWidget* w = widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        SetStoredText(*edit, text);
    } else if (qobject_cast<QAbstractSpinBox*>(w)) {
        // Through its line edit, so a stored value that is no number shows as it is.
        SetStoredText(*SpinText(w), text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        SetStoredText(*label, text);
    }
}

// Gives false for any control that is not a button.
bool QtPullEditor::checked(EditorControl control) const {
    auto* box = qobject_cast<QAbstractButton*>(widget(control));
    return box != nullptr && box->isChecked();
}

void QtPullEditor::setChecked(EditorControl control, bool checked) {
    const Applying quiet(applying_);
    if (auto* box = qobject_cast<QAbstractButton*>(widget(control)))
        box->setChecked(checked);
}

// Qt sets WA_ForceDisabled only through the widget's own setEnabled(false), whereas isEnabled also
// turns false when a parent is disabled.
bool QtPullEditor::enabled(EditorControl control) const {
    // The control's own state, whatever the page around it is in.
    return !widget(control)->testAttribute(Qt::WA_ForceDisabled);
}

void QtPullEditor::setEnabled(EditorControl control, bool enabled) {
    const Applying quiet(applying_);
    widget(control)->setEnabled(enabled);
}

void QtPullEditor::setFocus(EditorControl control) {
    widget(control)->setFocus();
}

int QtPullEditor::rowCount() const {
    return list_->topLevelItemCount();
}

PullAccountRow QtPullEditor::row(int index) const {
    return ReadPullAccountItem(*list_->topLevelItem(index));
}

void QtPullEditor::setRow(int index, const PullAccountRow& row) {
    const Applying quiet(applying_);
    WritePullAccountItem(*list_->topLevelItem(index), row);
}

void QtPullEditor::appendRow(const PullAccountRow& row) {
    const Applying quiet(applying_);
    // The new item is given list_ as its parent, which appends it as the last top-level row and
    // hands its ownership to the tree.
    WritePullAccountItem(*new QTreeWidgetItem(list_), row);
}

void QtPullEditor::deleteRow(int index) {
    const Applying quiet(applying_);
    // takeTopLevelItem removes the row and returns ownership, so the delete frees it. Inside the
    // guard, any selection change that the removal emits is not passed to the editor.
    delete list_->takeTopLevelItem(index);
    ClearSelectionAndCurrent(*list_);
}

int QtPullEditor::selectedRow() const {
    const auto selected = list_->selectedItems();
    // Gives the top-level index of the first selected item, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

// A negative index clears the selection. Otherwise the row becomes current and is the only
// selected row.
void QtPullEditor::selectRow(int index) {
    const Applying quiet(applying_);
    if (index < 0) {
        list_->clearSelection();
        return;
    }
    list_->setCurrentItem(list_->topLevelItem(index), 0,
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QtPullEditor::focusRow(int index) {
    const Applying quiet(applying_);
    // NoUpdate moves the current item, and with it the focus rectangle, while leaving the
    // selection as it is.
    list_->setCurrentItem(list_->topLevelItem(index), 0, QItemSelectionModel::NoUpdate);
}

void QtPullEditor::holdListUpdates(bool hold) {
    // Holding stops repaints. Releasing turns them back on, and Qt then repaints the list.
    list_->setUpdatesEnabled(!hold);
}

}  // namespace korvane
