// The real settings file behind the real window: what start-up reads, what a change writes.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "CpuIdSource.h"
#include "FakeParts.h"
#include "PullPasswordStore.h"
#include "ScramblePassword.h"
#include "SettingsFileStore.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

// Two different fixed CPU identity leaves. kThisMachine holds the same values as FakeParts' cpu,
// so passwords scrambled with it are readable by the window. Passwords scrambled with
// kOtherMachine are not.
const FixedCpuId kThisMachine(CpuIdLeaf1{0x000906EA, 0x00100800, 0x7FFAFBFF, 0xBFEBFBFF});
const FixedCpuId kOtherMachine(CpuIdLeaf1{0x000306C3, 0x00100800, 0x7FDAFBBF, 0xBFEBFBFF});

// A temporary folder, the fakes, the real window, and a real settings file store on Korvane.ini in
// that folder. The members are declared in the order they need to be built.
struct WindowWithSettings {
    test::TempDir folder;
    test::FakeParts fakes;
    std::unique_ptr<TKorvaneMainForm> form;
    // The test's own scrambler, used only to check the passwords the window stores.
    PasswordScrambler scrambler{kThisMachine};
    std::unique_ptr<SettingsFileStore> store;

    std::filesystem::path ini() const { return folder / "Korvane.ini"; }

    // The window must exist before the store, because the store is given the window, its form
    // state and its random bits. The store must be attached before FormCreate, which loads the
    // settings.
    void start() {
        form = std::make_unique<TKorvaneMainForm>(fakes.parts());
        store = std::make_unique<SettingsFileStore>(ini(), *form, form->formState(), scrambler,
                                                    form->randomBits());
        form->setSettingsStore(*store);
        form->FormCreate({});
    }
};

// Gives the password in the form a settings file written on the given machine would hold.
std::string StoredWith(const FixedCpuId& machine, const std::string& password) {
    return PasswordScrambler(machine).Scramble(password, kScramble);
}

TEST(MainFormSettings, StartUpReadsEverythingAndWritesNothing) {
    WindowWithSettings w;
    // Sections are "[AC: account@server]" with CRLF line ends. The rows below expect the part
    // before '@' as the account and the part after it as the server. The second account is
    // disabled and has empty fields.
    const std::string file =
        "[AC: anna@pop.example]\r\nEnabled=1\r\nParam1=/t:30 /le\r\nParam2=" +
        StoredWith(kThisMachine, "geheim") +
        "\r\nParam3=" + PasswordScrambler(kThisMachine).Scramble(std::string("\x1FKv#9qL!w\x7F"), kScramble) +
        "\r\n[AC: bob@mail.example]\r\nEnabled=0\r\nParam1=\r\nParam2=\r\nParam3=\r\n"
        "[Timer]\r\nInterval=300\r\nEnabled=1\r\n[Skin]\r\nIndex=3\r\n[Form]\r\nPageIndex=1\r\n";
    w.folder.write("Korvane.ini", file);
    w.start();
    auto& ui = w.form->ui();

    ASSERT_EQ(ui.Oskelt_ListView->topLevelItemCount(), 2);
    const auto rows = w.form->PullAccountRows();
    EXPECT_EQ(rows[0].server, "pop.example");
    EXPECT_EQ(rows[0].account, "anna");
    EXPECT_EQ(rows[0].options, "/t:30 /le");
    EXPECT_EQ(w.scrambler.Scramble(rows[0].storedPassword, kUnscramble), "geheim");
    EXPECT_EQ(rows[0].picture, kPullAccountActivePicture);
    EXPECT_EQ(rows[1].picture, kPullAccountInactivePicture);
    EXPECT_TRUE(ui.GetMail1->isVisible());
    EXPECT_EQ(ui.SpinEdit1->value(), 300);
    // Interval=300 is in seconds: 300 * 1000 = 300000 ms on the timer.
    EXPECT_EQ(w.form->Timer1()->interval(), 300000);
    EXPECT_TRUE(w.form->Timer1()->isActive());
    // With the timer enabled in the file, start-up updates the status caption exactly once, with
    // kind 2.
    EXPECT_EQ(w.fakes.language.statusCaptions, std::vector<int>{2});  // the timer button follows its state
    EXPECT_EQ(w.form->RadioGroup1ItemIndex(), 3);
    EXPECT_EQ(ui.PageControl1->currentIndex(), 1);
    EXPECT_TRUE(w.fakes.dialogs.shown.empty());

    // The file is compared byte for byte with what was written, so loading must not save or
    // rewrite it.
    EXPECT_EQ(test::TempDir::read(w.ini()), file);
}

TEST(MainFormSettings, AChangeByTheUserSavesAndTheNextStartReadsItBack) {
    WindowWithSettings w;
    w.start();
    EXPECT_FALSE(std::filesystem::exists(w.ini()));  // no file, no write at start-up
    w.form->AddPullAccountRow({"pop.example", "anna", "/s:smtp.example",
                               w.scrambler.Scramble("p w", kScramble), kPullAccountActivePicture});
    // Setting the spin box counts as a user change and must create the file. The ASSERT below
    // makes the reread meaningless without it.
    w.form->ui().SpinEdit1->setValue(45);  // the user's change saves
    ASSERT_TRUE(std::filesystem::exists(w.ini()));
    // Clicked after the file exists. The second start expects the button checked, so this toggle
    // must save as well.
    w.form->ui().ToolButton10->click();

    WindowWithSettings again;
    again.folder.write("Korvane.ini", test::TempDir::read(w.ini()));
    again.start();
    EXPECT_EQ(again.form->PullAccountRows().size(), 1u);
    EXPECT_EQ(again.scrambler.Scramble(again.form->PullAccountRows()[0].storedPassword, kUnscramble), "p w");
    EXPECT_EQ(again.form->ui().SpinEdit1->value(), 45);
    EXPECT_TRUE(again.form->ui().ToolButton10->isChecked());
}

// The file's password was scrambled on another machine. The account is shown inactive, its stored
// password unscrambles to empty, and exactly one warning with text id 114 and one beep appear.
TEST(MainFormSettings, PasswordsFromAnotherMachineDisableTheirAccountsWithOneWarning) {
    WindowWithSettings w;
    w.folder.write(
        "Korvane.ini",
        "[AC: anna@pop.example]\r\nEnabled=1\r\nParam1=\r\nParam2=" + StoredWith(kOtherMachine, "geheimnis") +
            "\r\nParam3=" + PasswordScrambler(kOtherMachine).Scramble("\x1FKv#9qL!w\x7F", kScramble) +
            "\r\n");
    w.start();
    const auto rows = w.form->PullAccountRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].picture, kPullAccountInactivePicture);
    EXPECT_EQ(w.scrambler.Scramble(rows[0].storedPassword, kUnscramble), "");
    ASSERT_EQ(w.fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(w.fakes.dialogs.shown[0].text, "T114");
    EXPECT_EQ(w.fakes.dialogs.shown[0].kind, BoxKind::Warning);
    EXPECT_EQ(w.fakes.dialogs.beeps, 1);
}

// Out-of-range values, Index=-3 and PageIndex=7, load as kNoItem. They are written back as -1 by
// the next save, which the spin box change triggers.
TEST(MainFormSettings, NoPageAndNoSkinItemAreKeptUntilTheNextSave) {
    WindowWithSettings w;
    w.folder.write("Korvane.ini", "[Skin]\r\nIndex=-3\r\n[Form]\r\nPageIndex=7\r\n");
    w.start();
    EXPECT_EQ(w.form->RadioGroup1ItemIndex(), kNoItem);
    EXPECT_EQ(w.form->ActivePageIndex(), kNoItem);
    w.form->ui().SpinEdit1->setValue(99);
    const std::string saved = test::TempDir::read(w.ini());
    EXPECT_NE(saved.find("[Skin]\r\nIndex=-1\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Form]\r\nPageIndex=-1\r\n"), std::string::npos) << saved;
}

// An older file written in Latin-1: its bytes are the account's, shown as well as they can be, and they go
// to the pull tool and back into the file exactly as they stand.
TEST(MainFormSettings, BytesThatAreNoUtf8PassTheWindowUnchanged) {
    WindowWithSettings w;
    // The password holds a byte that is not valid UTF-8 and a newline. WritePullPassword turns it
    // into the Param2 and Param3 values a file written on this machine would hold.
    const std::string password = "p\xE4ss\nwort";
    const PullPasswordValues values =
        WritePullPassword(StoredWith(kThisMachine, password), 1, PasswordScrambler(kThisMachine));
    const std::string file =
        "[AC: j\xFCrgen@pop.example]\r\nEnabled=1\r\nParam1=/to:j\xFCrgen@example.org /le\r\n"
        "Param2=" +
        values.param2 + "\r\nParam3=" + values.param3 + "\r\n";
    w.folder.write("Korvane.ini", file);
    w.start();
    auto& ui = w.form->ui();
    const PullAccountRow expected{"pop.example", "j\xFCrgen", "/to:j\xFCrgen@example.org /le",
                                  w.scrambler.Scramble(password, kScramble), kPullAccountActivePicture};
    ASSERT_EQ(w.form->PullAccountRows(), std::vector<PullAccountRow>{expected});
    // The account's raw 0xFC byte is shown as the character U+00FC, yet the row itself keeps the
    // original byte.
    EXPECT_EQ(ui.Oskelt_ListView->topLevelItem(0)->text(1), QString::fromUtf8("j\u00FCrgen"));

    ui.ToolButton12->click();  // "Test"
    ASSERT_EQ(w.fakes.pullTool.runs.size(), 1u);
    // The options are split at spaces into separate arguments after the server and the account.
    // The password does not appear among the arguments.
    EXPECT_EQ(w.fakes.pullTool.runs[0],
              (std::vector<std::string>{"pop.example", "j\xFCrgen", "/to:j\xFCrgen@example.org", "/le"}));
    // The window's stand-in unscrambler marks what it was given: the row's stored form, exactly.
    EXPECT_EQ(w.fakes.pullTool.passwords[0], "plain:" + expected.storedPassword);

    // Shown in the editor, edited and saved without a change: the row and the file keep their bytes.
    ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(0));
    EXPECT_EQ(ui.edtPopAccount->text(), QString::fromUtf8("j\u00FCrgen"));
    EXPECT_EQ(ui.edtOskelt_Recipient->text(), QString::fromUtf8("j\u00FCrgen@example.org"));
    ui.cmdOskelt_Edit->click();
    ui.cmdOskelt_Save->click();
    EXPECT_EQ(w.form->PullAccountRows(), std::vector<PullAccountRow>{expected});
    const std::string saved = test::TempDir::read(w.ini());
    EXPECT_NE(
        saved.find("[AC: j\xFCrgen@pop.example]\r\nEnabled=1\r\nParam1=/to:j\xFCrgen@example.org /le\r\n"),
        std::string::npos)
        << saved;

    // A change the user types goes in as typed; the fields not touched keep their bytes.
    ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(0));
    ui.cmdOskelt_Edit->click();
    ui.cbOskelt_InfoEvents->click();
    ui.cmdOskelt_Save->click();
    // After the user ticks a switch, the options come back as "/le /li" followed by the recipient
    // switch, and the recipient keeps its raw byte.
    EXPECT_EQ(w.form->PullAccountRows()[0].options, "/le /li /to:j\xFCrgen@example.org");
    EXPECT_EQ(w.form->PullAccountRows()[0].account, "j\xFCrgen");

    WindowWithSettings again;
    again.folder.write("Korvane.ini", test::TempDir::read(w.ini()));
    again.start();
    // A fresh window reading the saved file must end with exactly the rows the first window holds
    // in memory.
    EXPECT_EQ(again.form->PullAccountRows(), w.form->PullAccountRows());
}

}  // namespace
}  // namespace korvane
