/*
 * Implements the page view over the main window's Qt widgets. The constructor looks up each
 * control by name once and keeps the account tree, the pattern list, the group box, the page and
 * its tab widget, throwing if any of them is absent. Every setter that could fire a signal the
 * handlers listen to wraps its change in a QSignalBlocker, so changes made by code never reach the
 * handlers. Row and pattern texts go through the stored-text helpers, and pictures sit in
 * kPictureRole.
 */
#include "QtGatewayPageView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <stdexcept>

#include "ListSelection.h"
#include "NamedControls.h"
#include "StoredText.h"

#include "Dialogs.h"
#include "Lines.h"

namespace korvane {

namespace {

using C = PageControl;

// The names looked up on the window, one per control; widget() indexes the result by the enum's
// value.
constexpr std::array<ControlName<PageControl>, static_cast<std::size_t>(C::CheckBoxLogDate) + 1>
    kControlNames{{
        {C::edtSMTPKonto, "edtSMTPKonto"},
        {C::edtSMTPServer, "edtSMTPServer"},
        {C::edtSMTPPort, "edtSMTPPort"},
        {C::edtSMTPUsername, "edtSMTPUsername"},
        {C::edtSMTPPasswort, "edtSMTPPasswort"},
        {C::edtProgrammPort, "edtProgrammPort"},
        {C::cbVelmora_Aktiv, "cbVelmora_Aktiv"},
        {C::cbVelmora_HELO, "cbVelmora_HELO"},
        {C::cbVelmora_Passwort, "cbVelmora_Passwort"},
        {C::ComboBoxLogin, "ComboBoxLogin"},
        {C::Velmora_ListView, "Velmora_ListView"},
        {C::cmdVelmora_Neu, "cmdVelmora_Neu"},
        {C::cmdVelmora_Loeschen, "cmdVelmora_Loeschen"},
        {C::cmdVelmora_Edit, "cmdVelmora_Edit"},
        {C::cmdVelmora_Save, "cmdVelmora_Save"},
        {C::cmdVelmora_Abbrechen, "cmdVelmora_Abbrechen"},
        {C::CheckBoxLocalhost, "CheckBoxLocalhost"},
        {C::CheckBoxProtokoll, "CheckBoxProtokoll"},
        {C::CheckBoxIPConfig, "CheckBoxIPConfig"},
        {C::lblIP, "lblIP"},
        {C::CEditIPAddr1, "CEditIPAddr1"},
        {C::cmdAddIP, "cmdAddIP"},
        {C::cmdDelIP, "cmdDelIP"},
        {C::ListViewIP, "ListViewIP"},
        {C::CheckBoxLogTime, "CheckBoxLogTime"},
        {C::CheckBoxLogDate, "CheckBoxLogDate"},
    }};

// The build stops unless NamesInEnumOrder holds for the table; widget() relies on the entries
// following the enum's order.
static_assert(NamesInEnumOrder(kControlNames));

// Writes the four columns left to right and puts the picture on column 0, where row() reads it
// back.
void WriteRow(QTreeWidgetItem& item, const GatewayRow& row) {
    SetStoredText(item, 0, row.server);
    SetStoredText(item, 1, row.username);
    SetStoredText(item, 2, row.port);
    SetStoredText(item, 3, row.localPort);
    item.setData(0, QtGatewayPageView::kPictureRole, row.picture);
}

}  // namespace

QtGatewayPageView::QtGatewayPageView(QWidget& window) {
    widgets_ = FindNamedControls(window, kControlNames, "the main window");
    accounts_ = qobject_cast<QTreeWidget*>(widget(C::Velmora_ListView));
    patterns_ = qobject_cast<QListWidget*>(widget(C::ListViewIP));
    groupBox5_ = window.findChild<QGroupBox*>("GroupBox5");
    page_ = window.findChild<QWidget*>("TabVelmora");
    // A tab's page is not a direct child of its QTabWidget, so the loop climbs the parents until
    // it finds the first tab widget; with no page it never runs.
    for (QWidget* w = page_ != nullptr ? page_->parentWidget() : nullptr; w != nullptr && pages_ == nullptr;
         w = w->parentWidget()) {
        pages_ = qobject_cast<QTabWidget*>(w);
    }
    // The login choice is checked as a combo box here because loginItem and setLoginItem use the
    // cast without a null test.
    if (accounts_ == nullptr || patterns_ == nullptr || groupBox5_ == nullptr || pages_ == nullptr ||
        qobject_cast<QComboBox*>(widget(C::ComboBoxLogin)) == nullptr)
        throw std::logic_error("the gateway page's lists, group box, login choice or page are missing");
    // Starts the group box caption in its inactive look, before any handler has run.
    setGroupBox5CaptionActive(false);
}

std::string QtGatewayPageView::text(PageControl control) const {
    auto* edit = qobject_cast<QLineEdit*>(widget(control));
    // A control that is not a line edit reads as empty text.
    if (edit == nullptr)
        return {};
    if (std::optional<std::string> kept = KeptText(*edit))
        return std::move(*kept);
    // What the user typed or pasted is one line; the settings file could hold no more.
    return std::string(FirstLine(edit->text().toStdString()));
}

void QtGatewayPageView::setText(PageControl control, const std::string& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget(control))) {
        // Blocked so the edit's textChanged does not run CEditIPAddr1Change; callers such as
        // ListViewIPSelectItem call it themselves.
        const QSignalBlocker quiet(edit);
        SetStoredText(*edit, text);
    }
}

bool QtGatewayPageView::checked(PageControl control) const {
    auto* box = qobject_cast<QAbstractButton*>(widget(control));
    // A control that is not a button reads as unchecked.
    return box != nullptr && box->isChecked();
}

void QtGatewayPageView::setChecked(PageControl control, bool checked) {
    if (auto* box = qobject_cast<QAbstractButton*>(widget(control))) {
        // Blocking keeps toggled from reaching the security group's click handlers.
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
}

bool QtGatewayPageView::enabled(PageControl control) const {
    // The control's own state, whatever the page around it is in.
    return !widget(control)->testAttribute(Qt::WA_ForceDisabled);
}

void QtGatewayPageView::setEnabled(PageControl control, bool enabled) {
    widget(control)->setEnabled(enabled);
}

void QtGatewayPageView::setFocus(PageControl control) {
    widget(control)->setFocus();
}

int QtGatewayPageView::loginItem() const {
    return qobject_cast<QComboBox*>(widget(C::ComboBoxLogin))->currentIndex();
}

void QtGatewayPageView::setLoginItem(int index) {
    auto* combo = qobject_cast<QComboBox*>(widget(C::ComboBoxLogin));
    // Blocked like the other setters, so a change made by code raises no currentIndexChanged.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
}

int QtGatewayPageView::rowCount() const {
    return accounts_->topLevelItemCount();
}

GatewayRow QtGatewayPageView::row(int index) const {
    const QTreeWidgetItem* item = accounts_->topLevelItem(index);
    // An index out of range gives the default row: empty texts and the active picture.
    if (item == nullptr)
        return {};
    return {StoredText(*item, 0), StoredText(*item, 1), StoredText(*item, 2), StoredText(*item, 3),
            item->data(0, kPictureRole).toInt()};
}

void QtGatewayPageView::setRow(int index, const GatewayRow& row) {
    if (QTreeWidgetItem* item = accounts_->topLevelItem(index))
        WriteRow(*item, row);
}

void QtGatewayPageView::appendRow(const GatewayRow& row) {
    const QSignalBlocker quiet(accounts_);
    // Constructed with the tree as its parent, the item becomes the last top-level row.
    auto* item = new QTreeWidgetItem(accounts_);
    WriteRow(*item, row);
}

void QtGatewayPageView::deleteRow(int index) {
    const QSignalBlocker quiet(accounts_);
    // takeTopLevelItem returns null for an out-of-range index, and deleting null does nothing.
    delete accounts_->takeTopLevelItem(index);
    // Afterwards no row is selected or current, and with signals blocked no selection handler
    // runs.
    ClearSelectionAndCurrent(*accounts_);
}

int QtGatewayPageView::selectedRow() const {
    const auto selected = accounts_->selectedItems();
    // At most one row is selected, so the first selected item is the selection.
    return selected.isEmpty() ? -1 : accounts_->indexOfTopLevelItem(selected.front());
}

void QtGatewayPageView::selectRow(int index) {
    const QSignalBlocker quiet(accounts_);
    // Cleared first so at most one row stays selected; an index of -1 or past the end leaves none.
    accounts_->clearSelection();
    if (QTreeWidgetItem* item = accounts_->topLevelItem(index)) {
        accounts_->setCurrentItem(item);
        item->setSelected(true);
    }
}

int QtGatewayPageView::patternCount() const {
    return patterns_->count();
}

std::string QtGatewayPageView::pattern(int index) const {
    const QListWidgetItem* item = patterns_->item(index);
    return item == nullptr ? std::string() : StoredText(*item);
}

void QtGatewayPageView::appendPattern(const std::string& pattern) {
    const QSignalBlocker quiet(patterns_);
    auto* item = new QListWidgetItem(patterns_);
    SetStoredText(*item, pattern);
    item->setData(kPictureRole, kPatternPicture);
}

void QtGatewayPageView::deletePattern(int index) {
    const QSignalBlocker quiet(patterns_);
    // Same as deleteRow: a bad index gives null, which is a no-op, and the selection is cleared.
    delete patterns_->takeItem(index);
    ClearSelectionAndCurrent(*patterns_);
}

int QtGatewayPageView::selectedPattern() const {
    const auto selected = patterns_->selectedItems();
    return selected.isEmpty() ? -1 : patterns_->row(selected.front());
}

void QtGatewayPageView::selectPattern(int index) {
    const QSignalBlocker quiet(patterns_);
    // As in selectRow, a missing index leaves nothing selected.
    patterns_->clearSelection();
    if (QListWidgetItem* item = patterns_->item(index)) {
        patterns_->setCurrentItem(item);
        item->setSelected(true);
    }
}

void QtGatewayPageView::setGroupBox5CaptionActive(bool active) {
    // The look's style sheet greys a caption marked inactive, in every look and through later look changes;
    // a marked box is styled anew only when polished again.
    groupBox5_->setProperty("captionActive", active);
    groupBox5_->style()->unpolish(groupBox5_);
    groupBox5_->style()->polish(groupBox5_);
    // Repaints the box so the new style shows at once.
    groupBox5_->update();
}

void QtGatewayPageView::setPagePicture(int picture) {
    page_->setProperty("imageIndex", picture);
}

void QtGatewayPageView::setPageCaption(const std::string& caption) {
    // indexOf finds the page's tab by its widget, so the caption lands on the right tab wherever
    // it sits.
    pages_->setTabText(pages_->indexOf(page_), QString::fromStdString(Dialogs::displayText(caption)));
}

}  // namespace korvane
