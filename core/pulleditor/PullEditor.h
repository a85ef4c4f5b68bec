#pragma once

#include <functional>

#include "Dialogs.h"
#include "MainFormState.h"
#include "OptionString.h"
#include "PullEditorView.h"
#include "ScramblePassword.h"
#include "WindowLanguage.h"

namespace korvane {

// What the editor works with besides its page; every pointer is set.
struct PullEditorParts {
    MainFormState* state = nullptr;  // FillingFields, NewAccountMode
    Dialogs* dialogs = nullptr;
    WindowLanguage* language = nullptr;
    const PasswordScrambler* scrambler = nullptr;
    // Writes the settings file; may throw an error that names the file, which the editor shows.
    std::function<void()> saveSettings;
    // Makes the tray menu's get-mail item visible.
    std::function<void()> showGetMail1;
};

// The pull-account editor of the first page: one account's POP server, account name, password, active
// flag and pull-tool options above the account list, with Add, Remove, Edit, Save and Cancel. It is
// Closed (fields locked, showing nothing or the selected row), New or Edit. Memory is the master copy:
// Save writes the row and then the settings file; Remove and the Del key change only the list, which
// reaches the file at the next save.
//
// The handlers run as the window's events would run them: a change the editor makes to a control's text
// or check raises that control's handler when the value really changes, and selecting a row that was not
// selected loads it, exactly as a click does. The duplicate scan and loading depend on it.
class PullEditor {
public:
    PullEditor(PullEditorView& view, PullEditorParts parts);

    // Events of the page, as the user raises them.
    void textChanged(EditorControl control);
    void boxClicked(EditorControl control);
    void cbOskelt_AktivKeyPress() { edtPopServerChange(); }
    void Oskelt_ListViewSelectItem(int index);  // a row became selected (not on deselection)
    void Oskelt_ListViewKeyUp(bool deleteKey);
    void cmdOskelt_NeuClick();
    void cmdOskelt_EditClick();
    void cmdOskelt_SaveClick();
    void cmdOskelt_AbbrechenClick();
    void cmdOskelt_LoeschenClick();

    // Empties and locks the editor; the list's selection stays.
    void Oskelt_FelderLeeren();

    // The change rule: selects the rows that name the typed account, enables Add for a complete new one and
    // rebuilds the option string from the boxes. Does nothing while code fills the fields.
    void edtPopServerChange();

    PullEditorView& view() { return view_; }
    const PullEditorParts& parts() const { return parts_; }

private:
    void valuedOptionClick(PullOption option);
    void changeText(EditorControl control, const std::string& text);
    void changeCheck(EditorControl control, bool checked);
    void selectRaising(int index);
    void loadRow(int index);
    void openEntry();
    OptionBoxes boxes() const;
    PullAccountRow entry() const;
    void saveSettingsReporting();

    PullEditorView& view_;
    PullEditorParts parts_;
};

}  // namespace korvane
