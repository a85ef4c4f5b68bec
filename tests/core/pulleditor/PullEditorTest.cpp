// The pull-account editor's handlers over a page without widgets.
#include <gtest/gtest.h>

#include <stdexcept>

#include "AccountMatch.h"
#include "FakeEditorView.h"

namespace korvane {
namespace {

using C = EditorControl;
using test::EditorBench;

// Three accounts; the editor closed and showing nothing, as after start-up.
struct ThreeAccounts : EditorBench {
    // Row 0 mixes upper-case names with an unknown option, row 1 is inactive with no options, and
    // rows 0 and 2 share a server. Oskelt_FelderLeeren then clears and closes the editor, as at
    // start-up.
    ThreeAccounts() {
        view.rows = {row("pop.example", "anna", "/T:30 /LE /x:keep", "geheim"),
                     row("mail.example", "bob", "", "pw-bob", false),
                     row("pop.example", "carl", "/s:relay", "pw-carl")};
        editor.Oskelt_FelderLeeren();
    }
};

struct MatchCase {
    const char* name;
    std::string server;
    std::string account;
    std::vector<int> expected;
};

class DuplicateScanTest : public testing::TestWithParam<MatchCase> {};

// The rows hold a case variant of row 0, an account with letters beyond a to z, and an all-empty
// row. Each case lists the indexes MatchingRows must return, in row order.
TEST_P(DuplicateScanTest, FindsEveryRowOfTheSameAccount) {
    const std::vector<PullAccountRow> rows = {
        {"pop.example", "anna", "", "", 4},
        {"POP.EXAMPLE", "Anna", "", "", 5},
        {"pop.example", "\xC3\xA4nne", "", "", 4},  // "änne"
        {"", "", "", "", 4},
    };
    EXPECT_EQ(MatchingRows(rows, GetParam().server, GetParam().account), GetParam().expected);
}

// Server and account fold case only for the letters a to z, and other bytes must match exactly, so
// the upper-case form of the non-ASCII account finds nothing. Both fields must match whole; a
// prefix is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateScanTest,
    testing::Values(MatchCase{"exact_and_other_case", "pop.example", "anna", {0, 1}},
                    MatchCase{"letters_a_to_z_in_any_case", "Pop.Example", "ANNA", {0, 1}},
                    MatchCase{"other_letters_only_exactly", "pop.example", "\xC3\x84nne", {}},
                    MatchCase{"same_bytes_match", "pop.example", "\xC3\xA4nne", {2}},
                    MatchCase{"server_alone_is_not_enough", "pop.example", "bob", {}},
                    MatchCase{"no_prefix_match", "pop.example", "ann", {}},
                    MatchCase{"empty_fields_match_an_empty_row", "", "", {3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Which controls are open in each state of the editor.
struct StateCase {
    // enter brings a fresh ThreeAccounts into the state. The flags give the expected enabled state
    // of the fields, the list and the five buttons.
    const char* name;
    std::function<void(ThreeAccounts&)> enter;
    bool fields;
    bool list;
    bool add;
    bool edit;
    bool remove;
    bool save;
    bool cancel;
};

class StateTableTest : public testing::TestWithParam<StateCase> {};

// The fake reports an untouched control as enabled, so each expected false shows that the editor
// itself disabled that control.
TEST_P(StateTableTest, OpensTheControlsOfItsState) {
    ThreeAccounts b;
    GetParam().enter(b);
    const auto& s = GetParam();
    for (const C field :
         {C::edtPopServer, C::edtPopAccount, C::edtPopPassword, C::cbOskelt_Aktiv, C::cbOskelt_SMTPServer,
          C::cbOskelt_POPSocket, C::cbOskelt_SMTPSocket, C::cbOskelt_ErrorEvents, C::cbOskelt_WarningEvents,
          C::cbOskelt_InfoEvents, C::cbOskelt_TimeOut, C::cbOskelt_Recipient, C::cbOskelt_RecipientField}) {
        EXPECT_EQ(b.view.enabled(field), s.fields) << static_cast<int>(field);
    }
    EXPECT_EQ(b.view.enabled(C::Oskelt_ListView), s.list);
    EXPECT_EQ(b.view.enabled(C::cmdOskelt_Neu), s.add);
    EXPECT_EQ(b.view.enabled(C::cmdOskelt_Edit), s.edit);
    EXPECT_EQ(b.view.enabled(C::cmdOskelt_Loeschen), s.remove);
    EXPECT_EQ(b.view.enabled(C::cmdOskelt_Save), s.save);
    EXPECT_EQ(b.view.enabled(C::cmdOskelt_Abbrechen), s.cancel);
}

// The closed editor opens the list and Add, Edit and Remove. The open editor opens the fields,
// Save and Cancel and locks the list. In New, Add opens again once server, account and password
// are filled and match no row.
INSTANTIATE_TEST_SUITE_P(
    States, StateTableTest,
    testing::Values(StateCase{"closed", [](ThreeAccounts&) {}, false, true, true, true, true, false, false},
                    StateCase{"closed_showing_a_row", [](ThreeAccounts& b) { b.clickRow(1); }, false, true,
                              true, true, true, false, false},
                    StateCase{"new", [](ThreeAccounts& b) { b.editor.cmdOskelt_NeuClick(); }, true, false,
                              false, false, false, true, true},
                    StateCase{"new_with_a_complete_new_account",
                              [](ThreeAccounts& b) {
                                  b.editor.cmdOskelt_NeuClick();
                                  b.type(C::edtPopServer, "pop.new");
                                  b.type(C::edtPopAccount, "dora");
                                  b.type(C::edtPopPassword, "x");
                              },
                              true, false, true, false, false, true, true},
                    StateCase{"edit",
                              [](ThreeAccounts& b) {
                                  b.clickRow(0);
                                  b.editor.cmdOskelt_EditClick();
                              },
                              true, false, false, false, false, true, true},
                    StateCase{"after_save",
                              [](ThreeAccounts& b) {
                                  b.editor.cmdOskelt_NeuClick();
                                  b.editor.cmdOskelt_SaveClick();
                              },
                              false, true, true, true, true, false, false},
                    StateCase{"after_cancel",
                              [](ThreeAccounts& b) {
                                  b.clickRow(0);
                                  b.editor.cmdOskelt_EditClick();
                                  b.editor.cmdOskelt_AbbrechenClick();
                              },
                              false, true, true, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The password box shows the plain text of the stored password. Label5 shows the stored option
// string as it stands, upper case and unknown option included.
TEST(PullEditor, ClickingARowShowsItInTheLockedEditor) {
    ThreeAccounts b;
    b.clickRow(0);
    EXPECT_EQ(b.view.text(C::edtPopServer), "pop.example");
    EXPECT_EQ(b.view.text(C::edtPopAccount), "anna");
    EXPECT_EQ(b.view.text(C::edtPopPassword), "geheim");
    EXPECT_TRUE(b.view.checked(C::cbOskelt_Aktiv));
    EXPECT_TRUE(b.view.checked(C::cbOskelt_TimeOut));
    EXPECT_EQ(b.view.text(C::edtOskelt_TimeOut), "30");
    EXPECT_TRUE(b.view.checked(C::cbOskelt_ErrorEvents));
    EXPECT_FALSE(b.view.checked(C::cbOskelt_SMTPServer));
    EXPECT_EQ(b.view.text(C::Label5), "/T:30 /LE /x:keep");  // verbatim until a change
    // Checked, but the editor is closed: the value stays locked.
    EXPECT_FALSE(b.view.enabled(C::edtOskelt_TimeOut));
    EXPECT_FALSE(b.view.enabled(C::lblOskelt_TimeOut));
    // FillingFields is set only while the fields are filled, so it is false again once loading
    // ends.
    EXPECT_FALSE(b.state.FillingFields);

    // Loading a row clears the boxes and values that the row does not name, instead of leaving
    // those of the row shown before.
    b.clickRow(1);  // an inactive row: the boxes of the first row go
    EXPECT_FALSE(b.view.checked(C::cbOskelt_Aktiv));
    EXPECT_FALSE(b.view.checked(C::cbOskelt_TimeOut));
    EXPECT_EQ(b.view.text(C::edtOskelt_TimeOut), "");
    EXPECT_EQ(b.view.text(C::edtPopPassword), "pw-bob");
}

// A value edit and its label follow the box only while the editor is open, as the locked TimeOut
// value in the closed editor above shows.
TEST(PullEditor, CheckingAValuedOptionOpensItsValueWhileTheEditorIsOpen) {
    ThreeAccounts b;
    b.editor.cmdOskelt_NeuClick();
    EXPECT_FALSE(b.view.enabled(C::edtOskelt_SMTPServer));
    b.toggle(C::cbOskelt_SMTPServer);
    EXPECT_TRUE(b.view.enabled(C::edtOskelt_SMTPServer));
    EXPECT_TRUE(b.view.enabled(C::lblOskelt_SMTPServer));
    b.toggle(C::cbOskelt_SMTPServer);
    EXPECT_FALSE(b.view.enabled(C::edtOskelt_SMTPServer));
    EXPECT_FALSE(b.view.enabled(C::lblOskelt_SMTPServer));
}

// Trailing blanks of the typed value are cut in Label5, and a checked TimeOut with no text still
// gives the bare "/t:".
TEST(PullEditor, EveryChangeRebuildsTheOptionString) {
    ThreeAccounts b;
    b.editor.cmdOskelt_NeuClick();
    b.toggle(C::cbOskelt_SMTPServer);
    b.type(C::edtOskelt_SMTPServer, "relay  ");
    b.toggle(C::cbOskelt_ErrorEvents);
    EXPECT_EQ(b.view.text(C::Label5), "/s:relay /le");
    b.toggle(C::cbOskelt_TimeOut);  // the spin edit's text is empty
    EXPECT_EQ(b.view.text(C::Label5), "/s:relay /le /t:");
}

// With no change, Save writes the stored option string back verbatim, so the upper-case names and
// the unknown option survive. The password scrambles back to the same plain text.
TEST(PullEditor, EditAndSaveWithoutAChangeKeepTheStoredOptionsByteForByte) {
    ThreeAccounts b;
    b.clickRow(0);
    b.editor.cmdOskelt_EditClick();
    b.editor.cmdOskelt_SaveClick();
    EXPECT_EQ(b.view.rows[0].options, "/T:30 /LE /x:keep");
    EXPECT_EQ(b.plain(b.view.rows[0].storedPassword), "geheim");
    EXPECT_EQ(b.saves, 1);
}

// A single change makes the editor rebuild from the boxes: "/T:30 /LE" comes back in lower case
// and fixed order, and "/x:keep", which no box holds, is lost.
TEST(PullEditor, AChangeInEditRebuildsTheOptionsInLowerCaseAndFixedOrder) {
    ThreeAccounts b;
    b.clickRow(0);
    b.editor.cmdOskelt_EditClick();
    EXPECT_TRUE(b.view.enabled(C::edtOskelt_TimeOut));
    b.type(C::edtOskelt_TimeOut, "45");
    b.editor.cmdOskelt_SaveClick();
    EXPECT_EQ(b.view.rows[0].options, "/le /t:45");  // the unknown option is dropped
    ASSERT_EQ(b.view.rows.size(), 3u);
}

// "ANNA" still matches the edited row case-insensitively, so Add stays closed. A different account
// opens Add, and an empty password closes it again.
TEST(PullEditor, InEditAddOpensOnlyForANewCompletePair) {
    ThreeAccounts b;
    b.clickRow(0);
    b.editor.cmdOskelt_EditClick();
    b.type(C::edtPopAccount, "ANNA");  // still the edited row
    EXPECT_FALSE(b.view.enabled(C::cmdOskelt_Neu));
    b.type(C::edtPopAccount, "anna2");
    EXPECT_TRUE(b.view.enabled(C::cmdOskelt_Neu));
    b.type(C::edtPopPassword, "");
    EXPECT_FALSE(b.view.enabled(C::cmdOskelt_Neu));
}

// Once server and account match row 2, that row is selected and loaded. The account box then takes
// the row's spelling, and the open editor offers Remove instead of Add.
TEST(PullEditor, TypingAListedAccountInNewSelectsAndLoadsIt) {
    ThreeAccounts b;
    b.editor.cmdOskelt_NeuClick();
    b.type(C::edtPopServer, "POP.example");
    b.type(C::edtPopAccount, "Carl");
    EXPECT_EQ(b.view.selected, 2);
    EXPECT_EQ(b.view.text(C::edtPopPassword), "pw-carl");
    EXPECT_EQ(b.view.text(C::edtPopAccount), "carl");  // the row's own spelling
    EXPECT_TRUE(b.view.checked(C::cbOskelt_SMTPServer));
    EXPECT_EQ(b.view.text(C::edtOskelt_SMTPServer), "relay");
    EXPECT_TRUE(b.view.enabled(C::edtOskelt_SMTPServer));  // loaded into the open editor
    EXPECT_FALSE(b.view.enabled(C::cmdOskelt_Neu));
    EXPECT_TRUE(b.view.enabled(C::cmdOskelt_Loeschen));

    // The row is selected already: a further change leaves it as it is.
    b.type(C::edtPopPassword, "typed");
    EXPECT_EQ(b.view.selections, std::vector<int>{2});
    EXPECT_EQ(b.view.text(C::edtPopPassword), "typed");
}

// Each matching row is selected and loaded in turn, so the second row's options win: /li is
// checked and the first row's /le is cleared.
TEST(PullEditor, WithTwoMatchingRowsTheLastEndsUpSelected) {
    EditorBench b;
    b.view.rows = {b.row("pop.example", "anna", "/le", "first"),
                   b.row("POP.EXAMPLE", "ANNA", "/li", "second")};
    b.editor.Oskelt_FelderLeeren();
    b.editor.cmdOskelt_NeuClick();
    b.type(C::edtPopServer, "pop.example");
    b.type(C::edtPopAccount, "anna");
    EXPECT_EQ(b.view.selections, (std::vector<int>{0, 1}));
    EXPECT_EQ(b.view.text(C::edtPopPassword), "second");
    EXPECT_TRUE(b.view.checked(C::cbOskelt_InfoEvents));
    EXPECT_FALSE(b.view.checked(C::cbOskelt_ErrorEvents));
}

// Each pass starts with the inactive row 1 selected, and one toggle of Aktiv after New makes the
// new row active. The row is appended at index 3 with the picture of its state, and only an active
// row shows the get-mail window. Afterwards nothing is selected, the list is open, the fields are
// empty and settings were saved once.
TEST(PullEditor, SaveInNewAppendsTheRowScrambledAndLeavesNothingSelected) {
    struct Case {
        bool active;
        int picture;
        int getMail;
    };
    for (const Case c :
         {Case{true, kPullAccountActivePicture, 1}, Case{false, kPullAccountInactivePicture, 0}}) {
        ThreeAccounts b;
        b.clickRow(1);
        b.editor.cmdOskelt_NeuClick();
        b.type(C::edtPopServer, "pop.new");
        b.type(C::edtPopAccount, "dora");
        b.type(C::edtPopPassword, "s3cret pass");
        if (c.active)
            b.toggle(C::cbOskelt_Aktiv);
        b.toggle(C::cbOskelt_InfoEvents);
        b.editor.cmdOskelt_SaveClick();

        ASSERT_EQ(b.view.rows.size(), 4u);
        const PullAccountRow& added = b.view.rows[3];
        EXPECT_EQ(added.server, "pop.new");
        EXPECT_EQ(added.account, "dora");
        EXPECT_EQ(added.options, "/li");
        EXPECT_NE(added.storedPassword, "s3cret pass");
        EXPECT_EQ(b.plain(added.storedPassword), "s3cret pass");
        EXPECT_EQ(added.picture, c.picture);
        EXPECT_EQ(b.getMailShown, c.getMail);
        EXPECT_EQ(b.view.selected, -1);
        EXPECT_TRUE(b.view.enabled(C::Oskelt_ListView));
        EXPECT_EQ(b.view.text(C::edtPopServer), "");
        EXPECT_EQ(b.saves, 1);
    }
}

// Bob's row is overwritten at index 1 instead of appended, and it becomes active with its password
// unchanged. Turning it active shows the get-mail window once.
TEST(PullEditor, SaveInEditOverwritesTheSelectedRowInItsPlace) {
    ThreeAccounts b;
    b.clickRow(1);
    b.editor.cmdOskelt_EditClick();
    b.type(C::edtPopServer, "mail2.example");
    b.toggle(C::cbOskelt_Aktiv);
    b.editor.cmdOskelt_SaveClick();
    ASSERT_EQ(b.view.rows.size(), 3u);
    EXPECT_EQ(b.view.rows[1], b.row("mail2.example", "bob", "", "pw-bob", true));
    EXPECT_EQ(b.getMailShown, 1);
    EXPECT_EQ(b.saves, 1);
}

// Clearing the selection behind the editor's back leaves it no row to write, yet settings are
// still saved once.
TEST(PullEditor, SaveWithNoSelectedRowInEditWritesNoRowButStillSaves) {
    ThreeAccounts b;
    b.clickRow(1);
    b.editor.cmdOskelt_EditClick();
    b.view.selectRow(-1);
    const auto before = b.view.rows;
    b.type(C::edtPopServer, "elsewhere");
    b.editor.cmdOskelt_SaveClick();
    EXPECT_EQ(b.view.rows, before);
    EXPECT_EQ(b.saves, 1);
}

// saveSettings throws, yet the appended row stays, and the exception's message is shown in a
// single error box.
TEST(PullEditor, AFailedSaveIsShownAndTheRowStays) {
    ThreeAccounts b;
    b.onSave = [] { throw std::runtime_error("Unable to write to /ro/Korvane.ini (Permission denied)"); };
    b.editor.cmdOskelt_NeuClick();
    b.type(C::edtPopServer, "pop.new");
    b.editor.cmdOskelt_SaveClick();
    EXPECT_EQ(b.view.rows.size(), 4u);
    ASSERT_EQ(b.dialogs.shown.size(), 1u);
    EXPECT_EQ(b.dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_EQ(b.dialogs.shown[0].text, "Unable to write to /ro/Korvane.ini (Permission denied)");
}

// Cancel after Edit reloads the selected row over the typed text and moves focus to the list
// without saving. After New there is no row to reload, so the fields are only cleared.
TEST(PullEditor, CancelReloadsTheEditedRowButNotAfterNew) {
    ThreeAccounts b;
    b.clickRow(0);
    b.editor.cmdOskelt_EditClick();
    b.type(C::edtPopServer, "changed");
    b.editor.cmdOskelt_AbbrechenClick();
    EXPECT_EQ(b.view.text(C::edtPopServer), "pop.example");
    EXPECT_EQ(b.view.rows[0].server, "pop.example");
    EXPECT_FALSE(b.view.enabled(C::edtPopServer));
    EXPECT_EQ(b.view.focus, C::Oskelt_ListView);
    EXPECT_EQ(b.saves, 0);

    b.editor.cmdOskelt_NeuClick();
    b.type(C::edtPopServer, "typed");
    b.editor.cmdOskelt_AbbrechenClick();
    EXPECT_EQ(b.view.text(C::edtPopServer), "");
    EXPECT_EQ(b.view.rows.size(), 3u);
}

// With nothing selected, each button beeps once and changes nothing: no box is shown, and the
// editor stays closed and out of new mode.
TEST(PullEditor, EditAndRemoveWithoutASelectedRowOnlyBeep) {
    ThreeAccounts b;
    b.editor.cmdOskelt_EditClick();
    b.editor.cmdOskelt_LoeschenClick();
    EXPECT_EQ(b.dialogs.beeps, 2);
    EXPECT_TRUE(b.dialogs.shown.empty());
    EXPECT_FALSE(b.view.enabled(C::edtPopServer));
    EXPECT_FALSE(b.state.NewAccountMode);
}

// FakeDialogs answers in queue order, so the first No keeps all rows and the second question gets
// Yes. The question is a warning with text 88 and title 20 from TextIds, buttons Yes and No, and
// No as the default.
TEST(PullEditor, RemoveAsksAndOnYesSelectsTheFirstRemainingRow) {
    ThreeAccounts b;
    b.clickRow(1);
    b.dialogs.answers = {BoxButton::No, BoxButton::Yes};
    b.editor.cmdOskelt_LoeschenClick();
    EXPECT_EQ(b.view.rows.size(), 3u);

    b.editor.cmdOskelt_LoeschenClick();
    ASSERT_EQ(b.dialogs.shown.size(), 2u);
    const auto& question = b.dialogs.shown[1];
    EXPECT_EQ(question.kind, BoxKind::Warning);
    EXPECT_EQ(question.text, "T88");
    EXPECT_EQ(question.title, "T20");
    EXPECT_EQ(question.buttons, (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No}));
    EXPECT_EQ(question.defaultButton, BoxButton::No);

    // After bob's row is removed, carl moves to index 1. The first remaining row is selected and
    // loaded, then the fields are cleared. Removing does not save settings.
    ASSERT_EQ(b.view.rows.size(), 2u);
    EXPECT_EQ(b.view.rows[1].account, "carl");
    EXPECT_EQ(b.view.selected, 0);
    EXPECT_EQ(b.view.text(C::edtPopServer), "");  // loaded, then cleared
    EXPECT_EQ(b.view.focus, C::Oskelt_ListView);
    EXPECT_EQ(b.saves, 0);
}

// With no row left to select, the selection stays -1 and the editor ends closed and empty.
TEST(PullEditor, RemovingTheOnlyRowLeavesAnEmptyListAndAClosedEditor) {
    EditorBench b;
    b.view.rows = {b.row("pop.example", "anna", "", "pw")};
    b.editor.Oskelt_FelderLeeren();
    b.clickRow(0);
    b.dialogs.answers = {BoxButton::Yes};
    b.editor.cmdOskelt_LoeschenClick();
    EXPECT_TRUE(b.view.rows.empty());
    EXPECT_EQ(b.view.selected, -1);
    EXPECT_EQ(b.view.text(C::edtPopServer), "");
    EXPECT_FALSE(b.view.enabled(C::edtPopServer));
}

// Only a KeyUp with true deletes, and only when a row is selected. It asks nothing and saves
// nothing, and the fields keep showing the deleted row while the fake's deleteRow clears the
// selection to -1.
TEST(PullEditor, DelDeletesAtOnceAndLeavesTheEditorShowingTheRow) {
    ThreeAccounts b;
    b.editor.Oskelt_ListViewKeyUp(true);  // nothing selected: nothing at all
    EXPECT_EQ(b.view.rows.size(), 3u);
    EXPECT_EQ(b.dialogs.beeps, 0);

    b.clickRow(2);
    b.editor.Oskelt_ListViewKeyUp(false);  // another key
    EXPECT_EQ(b.view.rows.size(), 3u);

    b.editor.Oskelt_ListViewKeyUp(true);
    ASSERT_EQ(b.view.rows.size(), 2u);
    EXPECT_EQ(b.view.rows[1].account, "bob");
    EXPECT_EQ(b.view.selected, -1);
    EXPECT_EQ(b.view.text(C::edtPopAccount), "carl");
    EXPECT_TRUE(b.dialogs.shown.empty());
    EXPECT_EQ(b.saves, 0);
}

// A second New drops what was typed: it unchecks the boxes, locks their values, clears Label5 and
// puts focus on the server box.
TEST(PullEditor, AddDropsWhatWasTypedAndStartsEmpty) {
    ThreeAccounts b;
    b.editor.cmdOskelt_NeuClick();
    b.type(C::edtPopServer, "pop.new");
    b.type(C::edtPopAccount, "dora");
    b.type(C::edtPopPassword, "pw");
    b.toggle(C::cbOskelt_TimeOut);
    b.type(C::edtOskelt_TimeOut, "20");
    b.editor.cmdOskelt_NeuClick();
    EXPECT_EQ(b.view.text(C::edtPopServer), "");
    EXPECT_EQ(b.view.text(C::edtOskelt_TimeOut), "");
    EXPECT_FALSE(b.view.checked(C::cbOskelt_TimeOut));
    EXPECT_FALSE(b.view.enabled(C::edtOskelt_TimeOut));
    EXPECT_EQ(b.view.text(C::Label5), "");
    EXPECT_EQ(b.view.focus, C::edtPopServer);
    EXPECT_TRUE(b.state.NewAccountMode);
}

// While FillingFields is set, typing a listed account selects nothing and a box click leaves
// Label5 unchanged.
TEST(PullEditor, TheChangeRuleRestsWhileCodeFillsTheFields) {
    ThreeAccounts b;
    b.editor.cmdOskelt_NeuClick();
    b.state.FillingFields = true;
    b.type(C::edtPopServer, "pop.example");
    b.type(C::edtPopAccount, "anna");
    EXPECT_EQ(b.view.selected, -1);
    b.toggle(C::cbOskelt_ErrorEvents);
    EXPECT_EQ(b.view.text(C::Label5), "");
}

}  // namespace
}  // namespace korvane
