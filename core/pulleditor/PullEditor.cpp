/*
 * Drives the pull-account page through PullEditorView. User events arrive through textChanged and
 * boxClicked, and the editor's own changes go through changeText, changeCheck and selectRaising,
 * which raise those same handlers only when a value really changes. edtPopServerChange is the hub:
 * it selects the rows that name the typed pair, enables Add and rewrites Label5 from the boxes.
 * The shared MainFormState carries FillingFields, which silences that rule during loadRow, and
 * NewAccountMode, which tells Save whether to append a row or overwrite the selected one.
 */
#include "PullEditor.h"

#include <array>
#include <exception>
#include <optional>

#include "AccountMatch.h"

namespace korvane {

namespace {

using C = EditorControl;

// The controls of each option, in the order of the option string. A switch has only its box.
struct OptionControls {
    PullOption option;
    EditorControl box;
    // Set exactly for the valued options, and the static_assert below checks this;
    // valuedOptionClick dereferences it without testing it.
    std::optional<EditorControl> value;
    // The label beside the value control, enabled and disabled together with it.
    std::optional<EditorControl> hint;
};

// Indexed by PullOption, since valuedOptionClick reads kOptionControls[option], so the rows must
// follow the enum's order.
constexpr std::array<OptionControls, kPullOptionCount> kOptionControls{{
    {PullOption::SMTPServer, C::cbOskelt_SMTPServer, C::edtOskelt_SMTPServer, C::lblOskelt_SMTPServer},
    {PullOption::POPSocket, C::cbOskelt_POPSocket, C::edtOskelt_POPSocket, C::lblOskelt_POPSocket},
    {PullOption::SMTPSocket, C::cbOskelt_SMTPSocket, C::edtOskelt_SMTPSocket, C::lblOskelt_SMTPSocket},
    {PullOption::ErrorEvents, C::cbOskelt_ErrorEvents, std::nullopt, std::nullopt},
    {PullOption::WarningEvents, C::cbOskelt_WarningEvents, std::nullopt, std::nullopt},
    {PullOption::InfoEvents, C::cbOskelt_InfoEvents, std::nullopt, std::nullopt},
    {PullOption::TimeOut, C::cbOskelt_TimeOut, C::edtOskelt_TimeOut, C::lblOskelt_TimeOut},
    {PullOption::Recipient, C::cbOskelt_Recipient, C::edtOskelt_Recipient, C::lblOskelt_Recipient},
    {PullOption::RecipientField, C::cbOskelt_RecipientField, C::edtOskelt_RecipientField,
     C::lblOskelt_RecipientField},
}};

// Evaluated at compile time, so a reordered or mismatched row stops the build instead of pairing a
// box with the wrong name.
constexpr bool MatchesOptionNames() {
    for (std::size_t i = 0; i < kPullOptionCount; ++i) {
        if (kOptionControls[i].option != kPullOptionNames[i].option ||
            kOptionControls[i].value.has_value() != kPullOptionNames[i].valued)
            return false;
    }
    return true;
}
static_assert(MatchesOptionNames(), "one row per option, in the order of the option string");

// The fields that Oskelt_FelderLeeren empties and locks and openEntry unlocks.
constexpr std::array kAccountFields{C::edtPopServer, C::edtPopAccount, C::edtPopPassword};

// Every control whose change by the user runs the change rule directly.
constexpr std::array kChangeRuleControls{
    C::edtPopServer,         C::edtPopAccount,        C::edtPopPassword,
    C::edtOskelt_SMTPServer, C::edtOskelt_POPSocket,  C::edtOskelt_SMTPSocket,
    C::edtOskelt_TimeOut,    C::edtOskelt_Recipient,  C::edtOskelt_RecipientField,
    C::cbOskelt_Aktiv,       C::cbOskelt_ErrorEvents, C::cbOskelt_WarningEvents,
    C::cbOskelt_InfoEvents,
};

template <std::size_t N>
bool IsOneOf(EditorControl control, const std::array<EditorControl, N>& controls) {
    for (const EditorControl c : controls) {
        if (c == control)
            return true;
    }
    return false;
}

}  // namespace

// The view is held by reference and must outlive the editor; parts are kept by value.
PullEditor::PullEditor(PullEditorView& view, PullEditorParts parts) : view_(view), parts_(std::move(parts)) {}

void PullEditor::textChanged(EditorControl control) {
    // Label5 and the hint labels are not in the list, so text put there raises nothing.
    if (IsOneOf(control, kChangeRuleControls))
        edtPopServerChange();
}

void PullEditor::boxClicked(EditorControl control) {
    for (const auto& option : kOptionControls) {
        // A valued option's box first opens or closes its value and label, and valuedOptionClick
        // then runs the change rule itself. The active box and the three switches run it directly
        // below.
        if (option.box == control && option.value) {
            valuedOptionClick(option.option);
            return;
        }
    }
    if (IsOneOf(control, kChangeRuleControls))
        edtPopServerChange();
}

void PullEditor::edtPopServerChange() {
    // While loadRow fills the fields, every changeText would rerun this rule midway; the flag
    // skips it until the row is fully in place.
    if (parts_.state->FillingFields)
        return;
    const std::vector<PullAccountRow> rows = AllRows(view_);
    // Loading a matching row puts the row's own spelling into the fields, which still matches, so the
    // matches found up front are the ones a row-by-row comparison would find.
    const auto matches = MatchingRows(rows, view_.text(C::edtPopServer), view_.text(C::edtPopAccount));
    // Each match is loaded in turn, so with rows 2 and 5 matching, row 5 ends selected. loadRow's
    // FillingFields keeps these loads from running this rule again.
    for (const int index : matches)
        selectRaising(index);

    const bool complete = !view_.text(C::edtPopServer).empty() && !view_.text(C::edtPopAccount).empty() &&
                          !view_.text(C::edtPopPassword).empty();
    // Add needs a pair that no row names and all three fields filled.
    view_.setEnabled(C::cmdOskelt_Neu, matches.empty() && complete);
    // Save stores this text as the row's options.
    view_.setText(C::Label5, BuildOptionString(boxes()));
}

void PullEditor::valuedOptionClick(PullOption option) {
    const auto& controls = kOptionControls[static_cast<std::size_t>(option)];
    // A value can be typed only while its box is checked and the editor is open.
    const bool open = view_.checked(controls.box) && view_.enabled(C::edtPopServer);
    // The value and its hint are dereferenced unchecked; only valued options, which have both,
    // reach here.
    view_.setEnabled(*controls.value, open);
    view_.setEnabled(*controls.hint, open);
    // Inside loadRow this returns at once because of FillingFields.
    edtPopServerChange();
}

void PullEditor::Oskelt_ListViewSelectItem(int index) {
    loadRow(index);
}

void PullEditor::Oskelt_ListViewKeyUp(bool deleteKey) {
    // Unlike Remove: no question, the fields keep the deleted row's values, nothing is selected after.
    if (!deleteKey)
        return;
    const int selected = view_.selectedRow();
    if (selected >= 0)
        view_.deleteRow(selected);
}

void PullEditor::cmdOskelt_NeuClick() {
    parts_.state->NewAccountMode = true;
    // The fields are emptied while still locked, so every value control ends disabled; openEntry
    // then unlocks only the account fields and the boxes.
    Oskelt_FelderLeeren();
    openEntry();
    // With every box unchecked this leaves Label5 empty, so a new row starts with no options.
    edtPopServerChange();
    // The list is locked while an entry is open, so no click can load another row over the fields
    // being typed.
    view_.setEnabled(C::Oskelt_ListView, false);
    view_.setEnabled(C::cmdOskelt_Neu, false);
    view_.setEnabled(C::cmdOskelt_Edit, false);
    view_.setEnabled(C::cmdOskelt_Loeschen, false);
    view_.setEnabled(C::cmdOskelt_Save, true);
    view_.setEnabled(C::cmdOskelt_Abbrechen, true);
    view_.setFocus(C::edtPopServer);
}

void PullEditor::cmdOskelt_EditClick() {
    if (view_.selectedRow() < 0) {
        // Edit needs a selected row; without one it only beeps.
        parts_.dialogs->beep();
        return;
    }
    parts_.state->NewAccountMode = false;
    // openEntry comes before loadRow, so that valuedOptionClick finds edtPopServer enabled and
    // unlocks the value of each checked option.
    openEntry();
    edtPopServerChange();
    // The change rule may have selected another row that the fields named; that one is edited.
    loadRow(view_.selectedRow());
    view_.setEnabled(C::cmdOskelt_Save, true);
    view_.setEnabled(C::cmdOskelt_Abbrechen, true);
    view_.setEnabled(C::cmdOskelt_Edit, false);
    view_.setEnabled(C::Oskelt_ListView, false);
    view_.setEnabled(C::cmdOskelt_Neu, false);
    // Must follow loadRow, which enables Remove.
    view_.setEnabled(C::cmdOskelt_Loeschen, false);
    view_.setFocus(C::edtPopServer);
}

void PullEditor::cmdOskelt_SaveClick() {
    // Label5 becomes the options and the typed password is scrambled with kScramble.
    const PullAccountRow row = entry();
    const bool active = row.picture == kPullAccountActivePicture;
    // Add appends; Edit overwrites the selected row, and with nothing selected no row is written,
    // though the fields are still emptied.
    if (parts_.state->NewAccountMode) {
        view_.appendRow(row);
        // Save only ever shows the get-mail item and never hides it.
        if (active)
            parts_.showGetMail1();
    } else if (const int selected = view_.selectedRow(); selected >= 0) {
        // The row being edited, or another one the duplicate scan selected meanwhile.
        view_.setRow(selected, row);
        if (active)
            parts_.showGetMail1();
    }
    Oskelt_FelderLeeren();
    view_.setEnabled(C::Oskelt_ListView, true);
    view_.selectRow(-1);
    // A failed write is shown in an error box and not rethrown, and the row stays in the list.
    saveSettingsReporting();
}

void PullEditor::cmdOskelt_AbbrechenClick() {
    Oskelt_FelderLeeren();
    view_.setEnabled(C::Oskelt_ListView, true);
    // After Edit the selected row is reloaded, putting its saved values back over the cancelled
    // typing. After Add the fields stay empty.
    if (!parts_.state->NewAccountMode) {
        if (const int selected = view_.selectedRow(); selected >= 0)
            loadRow(selected);
    }
    view_.setFocus(C::Oskelt_ListView);
}

void PullEditor::cmdOskelt_LoeschenClick() {
    if (view_.selectedRow() < 0) {
        parts_.dialogs->beep();
        return;
    }
    const std::string question = parts_.language->text(88);
    const std::string title = parts_.language->text(20);
    // No is the default button, and any answer but Yes leaves the list untouched.
    if (parts_.dialogs->messageBox(BoxKind::Warning, question, {BoxButton::Yes, BoxButton::No}, BoxButton::No,
                                   title) != BoxButton::Yes)
        return;
    // Timers ran while the question was open; the row to delete is the one selected now.
    if (const int selected = view_.selectedRow(); selected >= 0)
        view_.deleteRow(selected);
    if (view_.rowCount() > 0)
        selectRaising(0);
    Oskelt_FelderLeeren();
    if (view_.enabled(C::Oskelt_ListView))
        view_.setFocus(C::Oskelt_ListView);
}

void PullEditor::Oskelt_FelderLeeren() {
    // Every clear goes through changeText and changeCheck, so the handlers run as though the user
    // had cleared each control, including the valuedOptionClick that locks each value.
    for (const EditorControl field : kAccountFields)
        changeText(field, {});
    for (const auto& option : kOptionControls) {
        if (option.value)
            changeText(*option.value, {});
    }
    changeCheck(C::cbOskelt_Aktiv, false);
    for (const auto& option : kOptionControls)
        changeCheck(option.box, false);

    // These locks leave the closed state, in which only Add, Edit and Remove stay usable.
    for (const EditorControl field : kAccountFields)
        view_.setEnabled(field, false);
    for (const auto& option : kOptionControls) {
        if (option.value)
            view_.setEnabled(*option.value, false);
        view_.setEnabled(option.box, false);
    }
    view_.setEnabled(C::cbOskelt_Aktiv, false);

    view_.setEnabled(C::cmdOskelt_Save, false);
    view_.setEnabled(C::cmdOskelt_Abbrechen, false);
    view_.setEnabled(C::cmdOskelt_Edit, true);
    view_.setEnabled(C::cmdOskelt_Neu, true);
    view_.setEnabled(C::cmdOskelt_Loeschen, true);
}

void PullEditor::changeText(EditorControl control, const std::string& text) {
    // Unchanged text raises nothing, just as a real edit would not; loadRow thus runs handlers
    // only for fields whose value differs.
    if (view_.text(control) == text)
        return;
    view_.setText(control, text);
    textChanged(control);
}

void PullEditor::changeCheck(EditorControl control, bool checked) {
    if (view_.checked(control) == checked)
        return;
    view_.setChecked(control, checked);
    boxClicked(control);
}

void PullEditor::selectRaising(int index) {
    // Selecting the row that is already selected raises nothing, so that row is not loaded again.
    if (view_.selectedRow() == index)
        return;
    view_.selectRow(index);
    Oskelt_ListViewSelectItem(index);
}

void PullEditor::loadRow(int index) {
    // Must be cleared at the end, since while it is set every change rule returns early, even one
    // the user's typing raises.
    parts_.state->FillingFields = true;
    const PullAccountRow row = view_.row(index);
    changeText(C::edtPopServer, row.server);
    changeText(C::edtPopAccount, row.account);
    // The stored string stays as it is, unknown options and all, until a change rebuilds it.
    view_.setText(C::Label5, row.options);
    // Parsing starts from unchecked boxes and empty values, so options that the string does not
    // name end unchecked and empty.
    const OptionBoxes parsed = ParseOptionString(row.options);
    for (const auto& option : kOptionControls) {
        const bool on = parsed.isChecked(option.option);
        changeCheck(option.box, on);
        if (option.value) {
            changeText(*option.value, parsed.value(option.option));
            // Decides again whether the value and its label are editable, now that both box and
            // text are set; while the editor is closed they stay locked.
            valuedOptionClick(option.option);
        }
    }
    // The stored form goes through the scrambler with kUnscramble; entry() applies kScramble to
    // the typed text on Save.
    changeText(C::edtPopPassword, parts_.scrambler->Scramble(row.storedPassword, kUnscramble));
    changeCheck(C::cbOskelt_Aktiv, row.picture == kPullAccountActivePicture);
    parts_.state->FillingFields = false;
    view_.setEnabled(C::cmdOskelt_Loeschen, true);
}

void PullEditor::openEntry() {
    // Only the boxes are unlocked here. A value opens through valuedOptionClick once its box is
    // checked.
    for (const EditorControl field : kAccountFields)
        view_.setEnabled(field, true);
    view_.setEnabled(C::cbOskelt_Aktiv, true);
    for (const auto& option : kOptionControls)
        view_.setEnabled(option.box, true);
}

OptionBoxes PullEditor::boxes() const {
    OptionBoxes boxes;
    for (const auto& option : kOptionControls)
        boxes.set(option.option, view_.checked(option.box), option.value ? view_.text(*option.value) : "");
    return boxes;
}

PullAccountRow PullEditor::entry() const {
    PullAccountRow row;
    row.server = view_.text(C::edtPopServer);
    row.account = view_.text(C::edtPopAccount);
    // Label5 is taken as it stands, so a row saved without any change keeps the option string it
    // was loaded with.
    row.options = view_.text(C::Label5);
    row.storedPassword = parts_.scrambler->Scramble(view_.text(C::edtPopPassword), kScramble);
    row.picture = view_.checked(C::cbOskelt_Aktiv) ? kPullAccountActivePicture : kPullAccountInactivePicture;
    return row;
}

void PullEditor::saveSettingsReporting() {
    try {
        // Only std::exception is caught, and its message is shown as it is.
        parts_.saveSettings();
    } catch (const std::exception& e) {
        parts_.dialogs->errorBox(e.what());
    }
}

}  // namespace korvane
