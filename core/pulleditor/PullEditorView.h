#pragma once

#include <string>
#include <vector>

#include "SettingsView.h"

namespace korvane {

// The controls of the pull-account page that the editor works with, by their names on the window.
enum class EditorControl {
    edtPopServer,
    edtPopAccount,
    edtPopPassword,
    cbOskelt_Aktiv,
    Label5,  // hidden: the option string of the entry in the editor
    cbOskelt_SMTPServer,
    edtOskelt_SMTPServer,
    lblOskelt_SMTPServer,
    cbOskelt_POPSocket,
    edtOskelt_POPSocket,
    lblOskelt_POPSocket,
    cbOskelt_SMTPSocket,
    edtOskelt_SMTPSocket,
    lblOskelt_SMTPSocket,
    cbOskelt_ErrorEvents,
    cbOskelt_WarningEvents,
    cbOskelt_InfoEvents,
    cbOskelt_TimeOut,
    edtOskelt_TimeOut,
    lblOskelt_TimeOut,
    cbOskelt_Recipient,
    edtOskelt_Recipient,
    lblOskelt_Recipient,
    cbOskelt_RecipientField,
    edtOskelt_RecipientField,
    lblOskelt_RecipientField,
    cmdOskelt_Neu,
    cmdOskelt_Loeschen,
    cmdOskelt_Edit,
    cmdOskelt_Save,
    cmdOskelt_Abbrechen,
    Oskelt_ListView,
};

// The pull-account page as the editor and the import see it: the editor's controls and the account list
// `Oskelt_ListView` (one selected row at most, rows in the order they were added). Changes made through
// this interface raise no events; the editor runs the handlers that a change made by code raises itself.
class PullEditorView {
public:
    virtual ~PullEditorView() = default;

    // Edits, the spin edit, Label5: their text; check boxes: their check.
    virtual std::string text(EditorControl control) const = 0;
    virtual void setText(EditorControl control, const std::string& text) = 0;
    virtual bool checked(EditorControl control) const = 0;
    virtual void setChecked(EditorControl control, bool checked) = 0;
    virtual bool enabled(EditorControl control) const = 0;
    virtual void setEnabled(EditorControl control, bool enabled) = 0;
    virtual void setFocus(EditorControl control) = 0;

    virtual int rowCount() const = 0;
    virtual PullAccountRow row(int index) const = 0;
    virtual void setRow(int index, const PullAccountRow& row) = 0;
    virtual void appendRow(const PullAccountRow& row) = 0;
    virtual void deleteRow(int index) = 0;
    // The selected row, or -1.
    virtual int selectedRow() const = 0;
    // Selects one row, or none with -1.
    virtual void selectRow(int index) = 0;
    // Makes a row the list's current row (where the keyboard acts) without selecting it.
    virtual void focusRow(int index) = 0;
    // Holds the list's redrawing while many rows change.
    virtual void holdListUpdates(bool hold) = 0;
};

// Every row of the list, in list order.
inline std::vector<PullAccountRow> AllRows(const PullEditorView& view) {
    std::vector<PullAccountRow> rows;
    rows.reserve(static_cast<std::size_t>(view.rowCount()));
    for (int i = 0; i < view.rowCount(); ++i)
        rows.push_back(view.row(i));
    return rows;
}

}  // namespace korvane
