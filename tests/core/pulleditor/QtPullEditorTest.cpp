// The editor on the offscreen main window: what the user's clicks, keys and typing do to the list.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "ClassicScrambler.h"
#include "DecoyText.h"
#include "MachineKey.h"
#include "SettingsFileStore.h"
#include "TempDir.h"
#include "WindowWithEditor.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

// Gives a line edit's text as a std::string, so expectations can compare it with plain literals.
std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Walks the add path: New opens the fields, the New button stays off until server, account and
// password are all typed, the boxes build the option text, and Save appends the row and closes the
// editor again.
TEST(QtPullEditor, AddTypeAndSaveAppendAnActiveRowAndSaveTheSettings) {
    test::WindowWithEditor w;
    auto& ui = w.form.ui();
    // WindowWithEditor clears the editor on construction, so the fields stay disabled until New is
    // clicked.
    ASSERT_FALSE(ui.edtPopServer->isEnabled());
    ui.cmdOskelt_Neu->click();
    ASSERT_TRUE(ui.edtPopServer->isEnabled());
    QTest::keyClicks(ui.edtPopServer, "pop.new");
    QTest::keyClicks(ui.edtPopAccount, "dora");
    // Server and account alone are not enough; only once the password is typed does the button
    // come back on.
    EXPECT_FALSE(ui.cmdOskelt_Neu->isEnabled());
    QTest::keyClicks(ui.edtPopPassword, "ge heim");
    EXPECT_TRUE(ui.cmdOskelt_Neu->isEnabled());
    ui.cbOskelt_Aktiv->click();
    ui.cbOskelt_TimeOut->click();
    // The timeout spin edit is enabled only while its check box is checked.
    ASSERT_TRUE(ui.edtOskelt_TimeOut->isEnabled());
    QTest::keyClicks(ui.edtOskelt_TimeOut, "45");
    ui.cbOskelt_ErrorEvents->click();
    // The boxes were clicked timeout first, yet "/le" comes before "/t:45", in lower case: the
    // option text is built in a fixed order, not in click order.
    EXPECT_EQ(ui.Label5->text().toStdString(), "/le /t:45");

    ui.cmdOskelt_Save->click();
    // w.row scrambles the password, so this compares the stored form of "ge heim", blank included,
    // and the active picture set by the Aktiv box.
    ASSERT_EQ(w.form.PullAccountRows(),
              std::vector<PullAccountRow>{w.row("pop.new", "dora", "/le /t:45", "ge heim")});
    // A saved active row makes GetMail1 visible.
    EXPECT_TRUE(ui.GetMail1->isVisible());
    // One Save click gives exactly one write through the fake settings store.
    EXPECT_EQ(w.fakes.settings.saves, 1);
    // After a save, nothing is selected, the list takes clicks again, and the fields are disabled
    // and emptied.
    EXPECT_TRUE(ui.Oskelt_ListView->selectedItems().isEmpty());
    EXPECT_TRUE(ui.Oskelt_ListView->isEnabled());
    EXPECT_FALSE(ui.edtPopServer->isEnabled());
    EXPECT_EQ(Text(ui.edtPopServer), "");
}

// A clicked row shows its values locked; Edit then Save with no change keeps the stored option
// text verbatim, while a change to any option rebuilds it from the boxes.
TEST(QtPullEditor, AClickedRowShowsLockedAndEditKeepsOrRebuildsItsOptions) {
    test::WindowWithEditor w;
    auto& ui = w.form.ui();
    // The options are upper case and carry an unknown "/x:keep" switch, so a verbatim keep can be
    // told apart from a rebuild.
    w.form.AddPullAccountRow(w.row("pop.example", "anna", "/T:30 /LE /x:keep", "geheim"));
    w.form.AddPullAccountRow(w.row("mail.example", "bob", "", "pw-bob", false));

    ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(0));
    EXPECT_EQ(Text(ui.edtPopPassword), "geheim");
    // "/T:30" is read in any case: the spin edit gets 30 and its box is checked, and "/LE" checks
    // the error-events box.
    EXPECT_EQ(ui.edtOskelt_TimeOut->text().toStdString(), "30");
    EXPECT_TRUE(ui.cbOskelt_TimeOut->isChecked());
    EXPECT_TRUE(ui.cbOskelt_ErrorEvents->isChecked());
    EXPECT_TRUE(ui.cbOskelt_Aktiv->isChecked());
    // Loaded but not in edit mode, the timeout edit stays disabled.
    EXPECT_FALSE(ui.edtOskelt_TimeOut->isEnabled());
    EXPECT_EQ(ui.Label5->text().toStdString(), "/T:30 /LE /x:keep");

    ui.cmdOskelt_Edit->click();
    ui.cmdOskelt_Save->click();
    // The unchanged save keeps the unknown switch and the upper case.
    EXPECT_EQ(w.form.PullAccountRows()[0].options, "/T:30 /LE /x:keep");

    // The user empties the spin edit: the timeout stays as the bare option.
    ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(0));
    // The row has to be chosen again because the save cleared the selection.
    ui.cmdOskelt_Edit->click();
    ASSERT_TRUE(ui.edtOskelt_TimeOut->isEnabled());
    ui.edtOskelt_TimeOut->setFocus();
    // Ctrl+A then Backspace empty the spin edit through real key events, so its change handling
    // runs as it would for the user.
    QTest::keyClick(ui.edtOskelt_TimeOut, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ui.edtOskelt_TimeOut, Qt::Key_Backspace);
    // The rebuilt text drops "/x:keep" and keeps the checked timeout as "/t:" with no number.
    EXPECT_EQ(ui.Label5->text().toStdString(), "/le /t:");
    ui.cmdOskelt_Save->click();
    const auto rows = w.form.PullAccountRows();
    // Only the edited row changes; the second row, inactive with empty options, stays as it was.
    EXPECT_EQ(rows[0], w.row("pop.example", "anna", "/le /t:", "geheim"));
    EXPECT_EQ(rows[1], w.row("mail.example", "bob", "", "pw-bob", false));
    // Two Save clicks in this test, so two writes.
    EXPECT_EQ(w.fakes.settings.saves, 2);
}

// Typing an account that is already listed, in any letter case, turns New into a selection of that
// row and loads its stored values.
TEST(QtPullEditor, TypingAListedAccountInNewSelectsAndLoadsItsRow) {
    test::WindowWithEditor w;
    auto& ui = w.form.ui();
    w.form.AddPullAccountRow(w.row("pop.example", "anna", "/s:relay", "geheim"));
    ui.cmdOskelt_Neu->click();
    QTest::keyClicks(ui.edtPopServer, "POP.example");
    QTest::keyClicks(ui.edtPopAccount, "ANNA");
    ASSERT_EQ(ui.Oskelt_ListView->selectedItems().size(), 1);
    EXPECT_EQ(ui.Oskelt_ListView->selectedItems()[0], ui.Oskelt_ListView->topLevelItem(0));
    // The field takes the row's own spelling "anna" in place of the typed "ANNA".
    EXPECT_EQ(Text(ui.edtPopAccount), "anna");
    EXPECT_EQ(Text(ui.edtPopPassword), "geheim");
    // "/s:relay" in the options fills the SMTP server field and enables it.
    EXPECT_EQ(Text(ui.edtOskelt_SMTPServer), "relay");
    EXPECT_TRUE(ui.edtOskelt_SMTPServer->isEnabled());
    // With a listed row loaded, New is off and Delete is on.
    EXPECT_FALSE(ui.cmdOskelt_Neu->isEnabled());
    EXPECT_TRUE(ui.cmdOskelt_Loeschen->isEnabled());
}

// The Delete button asks first in a box, while the Del key on the list removes the current row
// without asking.
TEST(QtPullEditor, RemoveAsksAndDelDoesNot) {
    test::WindowWithEditor w;
    auto& ui = w.form.ui();
    for (const char* account : {"anna", "bob", "carl"})
        w.form.AddPullAccountRow(w.row("pop.example", account, "", "pw"));

    ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(1));
    // The fake dialog answers Yes to the first box it shows.
    w.fakes.dialogs.answers = {BoxButton::Yes};
    ui.cmdOskelt_Loeschen->click();
    ASSERT_EQ(w.fakes.dialogs.shown.size(), 1u);
    auto rows = w.form.PullAccountRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].account, "carl");
    // After the middle row goes, the first row is selected, yet the account field is empty;
    // QList::value gives null when nothing is selected, so a failure here reports instead of
    // crashing.
    EXPECT_EQ(ui.Oskelt_ListView->selectedItems().value(0), ui.Oskelt_ListView->topLevelItem(0));
    EXPECT_EQ(Text(ui.edtPopAccount), "");

    ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(1));
    EXPECT_EQ(Text(ui.edtPopAccount), "carl");
    // Del removes carl without showing a second box.
    QTest::keyClick(ui.Oskelt_ListView, Qt::Key_Delete);
    rows = w.form.PullAccountRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].account, "anna");
    EXPECT_EQ(w.fakes.dialogs.shown.size(), 1u);
    // Del leaves the removed row's values in the fields.
    EXPECT_EQ(Text(ui.edtPopAccount), "carl");
    // Neither removal writes the settings; a removal reaches the store only with the next save.
    EXPECT_EQ(w.fakes.settings.saves, 0);
}

// Lists the form's account names in row order, so whole lists can be compared.
std::vector<std::string> Accounts(const test::WindowWithEditor& w) {
    std::vector<std::string> accounts;
    for (const PullAccountRow& row : w.form.PullAccountRows())
        accounts.push_back(row.account);
    return accounts;
}

// The list widget moves its current row by itself when a row goes; a Del must leave nothing selected, so
// that neither a second Del nor Remove can reach a row the user never chose.
TEST(QtPullEditor, DelLeavesNothingSelectedSoNoFurtherRowIsDeleted) {
    // The second action taken after the first Del.
    enum class Then { Del, Remove };
    struct Case {
        // Index of the row chosen before the first Del.
        int chosen;
        Then then;
        // Accounts expected after both actions; only the chosen row may be gone.
        std::vector<std::string> left;
    };
    // Each of the first, middle and last rows is tried with each second action, since the widget
    // moves its current item differently for each position.
    const Case cases[] = {
        {1, Then::Del, {"anna", "carl"}}, {1, Then::Remove, {"anna", "carl"}},
        {0, Then::Del, {"bob", "carl"}},  {0, Then::Remove, {"bob", "carl"}},
        {2, Then::Del, {"anna", "bob"}},  {2, Then::Remove, {"anna", "bob"}},
    };
    // A fresh window for each case, so no selection or dialog answer carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        test::WindowWithEditor w;
        auto& ui = w.form.ui();
        for (const char* account : {"anna", "bob", "carl"})
            w.form.AddPullAccountRow(w.row("pop.example", account, "", "pw"));
        // The list needs focus so that the Del key events reach it.
        ui.Oskelt_ListView->setFocus();
        ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(c.chosen));
        // Records the chosen row's account, so the fields can be checked after it is deleted.
        const std::string chosen = Text(ui.edtPopAccount);

        QTest::keyClick(ui.Oskelt_ListView, Qt::Key_Delete);
        EXPECT_TRUE(ui.Oskelt_ListView->selectedItems().isEmpty());
        EXPECT_EQ(Text(ui.edtPopAccount), chosen) << "the editor keeps the deleted row's values";

        // A Yes is queued so that any box the second action showed would be confirmed and remove a
        // row; the checks below prove no box appears.
        w.fakes.dialogs.answers = {BoxButton::Yes};
        if (c.then == Then::Del) {
            QTest::keyClick(ui.Oskelt_ListView, Qt::Key_Delete);
        } else {
            ui.cmdOskelt_Loeschen->click();
            // Remove with nothing selected only beeps.
            EXPECT_EQ(w.fakes.dialogs.beeps, 1) << "nothing selected to remove";
        }
        EXPECT_EQ(Accounts(w), c.left);
        // No box is shown in either branch, Del or the beeping Remove.
        EXPECT_TRUE(w.fakes.dialogs.shown.empty());
        EXPECT_EQ(w.fakes.settings.saves, 0);
    }
}

// Runs against the real SettingsFileStore on a temporary ini: a save writes the account section
// without the typed password, a Del leaves the file alone, and a fresh window loads the row back.
TEST(QtPullEditor, SaveWritesTheSettingsFileAndARemovalWaitsForTheNextSave) {
    const test::TempDir folder;
    const auto ini = folder / "Korvane.ini";
    {
        test::WindowWithEditor w;
        // The store writes this window's form and state, and scrambles with the window's scrambler
        // and random bits.
        SettingsFileStore store(ini, w.form, w.form.formState(), w.scrambler, w.form.randomBits());
        // Routes the editor's saves to the file store instead of the fake.
        w.form.setSettingsStore(store);
        auto& ui = w.form.ui();
        ui.cmdOskelt_Neu->click();
        QTest::keyClicks(ui.edtPopServer, "pop.new");
        QTest::keyClicks(ui.edtPopAccount, "dora");
        QTest::keyClicks(ui.edtPopPassword, "ge heim");
        ui.cbOskelt_Aktiv->click();
        ui.cbOskelt_InfoEvents->click();
        ui.cmdOskelt_Save->click();
        const std::string saved = test::TempDir::read(ini);
        // Section "[AC: account@server]", Enabled=1 from the Aktiv box and Param1=/li from the
        // info-events box, with CRLF line ends.
        EXPECT_NE(saved.find("[AC: dora@pop.new]\r\nEnabled=1\r\nParam1=/li\r\n"), std::string::npos)
            << saved;
        // The typed password does not appear anywhere in the file.
        EXPECT_EQ(saved.find("ge heim"), std::string::npos);

        ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(0));
        QTest::keyClick(ui.Oskelt_ListView, Qt::Key_Delete);
        EXPECT_TRUE(w.form.PullAccountRows().empty());
        // After the Del, the file is byte for byte what the save wrote.
        EXPECT_EQ(test::TempDir::read(ini), saved);
        // Locals are destroyed in reverse order, so the store goes before the window; switching
        // back to the fake first keeps the form from holding a destroyed store.
        w.form.setSettingsStore(w.fakes.settings);
    }
    // A second window reads the same file; the loaded row compares equal to one built with that
    // window's scrambler.
    test::WindowWithEditor again;
    SettingsFileStore store(ini, again.form, again.form.formState(), again.scrambler,
                            again.form.randomBits());
    store.loadSettings();
    EXPECT_EQ(again.form.PullAccountRows(),
              std::vector<PullAccountRow>{again.row("pop.new", "dora", "/li", "ge heim")});
}

// A settings file as the classic writer writes it, holding a printable password of 76
// characters whose scrambled bytes hold "~~~E2~~" before the escape of a "[": its stored form holds
// "~~~E2~~~~~E1~~~", which the classic reader takes as those bytes and a reader of escape texts in one
// pass as "]" and the rest. The editor shows the password as the classic reader reads it, and a save writes
// the same form again.
TEST(QtPullEditor, APasswordShowsAsTheClassicReaderReadsItsStoredFormAndIsSavedInThatForm) {
    // The password is fixed, not generated; the asserts below check that its stored form has the
    // property the comment above relies on.
    const std::string password =
        "nlj#2e0mo#m4,ccRQQ~0z4&h'_)}=&|upHZk,a,'twy</wzV)NWT`ZLoP'ERqe%>I0>_9UGdG5bG";
    const test::TempDir folder;
    const auto ini = folder / "Korvane.ini";
    test::WindowWithEditor w;
    // Both the classic writer and the store use the key derived from the fake CPU, so they
    // scramble alike.
    const std::string key = MachineKey(w.fakes.cpu);
    const std::string stored = test::ClassicWrite(password, key);
    // Precondition: the classic writer and the classic reader round-trip this password.
    ASSERT_EQ(test::ClassicRead(stored, key), password);
    // Precondition: the ambiguous sequence is really in the stored form, or the test would prove
    // nothing.
    ASSERT_NE(stored.find("~~~E2~~~~~E1~~~"), std::string::npos);
    // Written by hand in the classic layout: empty options in Param1, the classic-written
    // DecoyText of the stored form in Param2, and the stored password in Param3.
    folder.write("Korvane.ini", "[AC: anna@pop.example]\r\nEnabled=1\r\nParam1=\r\nParam2=" +
                                    test::ClassicWrite(DecoyText(stored), key) + "\r\nParam3=" + stored +
                                    "\r\n");
    SettingsFileStore store(ini, w.form, w.form.formState(), w.scrambler, w.form.randomBits());
    w.form.setSettingsStore(store);
    store.loadSettings();
    auto& ui = w.form.ui();

    ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(0));
    // The field shows exactly what the classic reader gives.
    EXPECT_EQ(Text(ui.edtPopPassword), password);
    ui.cmdOskelt_Edit->click();
    // Edit then Save with no change rewrites the whole file.
    ui.cmdOskelt_Save->click();
    const std::string saved = test::TempDir::read(ini);
    // Either parameter may carry the password; what matters is that its stored form comes out
    // unchanged.
    EXPECT_TRUE(saved.find("Param2=" + stored + "\r\n") != std::string::npos ||
                saved.find("Param3=" + stored + "\r\n") != std::string::npos)
        << saved;
    // The fake store is set again before the local file store is destroyed.
    w.form.setSettingsStore(w.fakes.settings);
}

}  // namespace
}  // namespace korvane
