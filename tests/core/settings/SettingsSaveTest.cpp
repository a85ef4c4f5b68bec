/*
 * Tests of SaveSettings writing the window's rows and controls into the settings file, and of what
 * LoadSettings reads back from it. They pin the exact bytes written, which sections a save
 * replaces and which it leaves byte for byte, line-end and letter-case rules, round trips under
 * different drawn bits, files scrambled on another CPU identity, the Loading guard in
 * SettingsFileStore, and failed writes that leave the file as it was. Rows are built by the
 * fixture's Row, which scrambles the password the way a row holds it in storedPassword.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeSettingsView.h"
#include "FileSizeLimit.h"
#include "ProfileFile.h"
#include "PullPasswordStore.h"
#include "Settings.h"
#include "SettingsFileStore.h"
#include "TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::FakeSettingsView;
using test::FileSizeLimit;
using test::ScriptedRandomBit;
using test::TempDir;

const CpuIdLeaf1 kThisMachine{0x306C3, 0x02100800, 0x7FFAFBFF, 0xBFEBFBFF};
// A second CPU identity; passwords scrambled with it do not read back on kThisMachine.
const CpuIdLeaf1 kOtherMachine{0xA20F10, 0x00000800, 0x7ED8320B, 0x178BFBFF};

class SettingsSave : public testing::Test {
protected:
    // The password is scrambled with kScramble and the picture defaults to active, matching what a
    // loaded row carries.
    PullAccountRow Row(std::string server, std::string account, std::string options,
                       const std::string& password, int picture = kPullAccountActivePicture) const {
        return {std::move(server), std::move(account), std::move(options),
                scrambler.Scramble(password, kScramble), picture};
    }

    TempDir dir;
    fs::path file = dir / "Korvane.ini";
    FixedCpuId cpu{kThisMachine};
    PasswordScrambler scrambler{cpu};
    FakeSettingsView view;
    MainFormState state;
    // Built without bits, it draws 0 for every call until a test replaces it.
    ScriptedRandomBit random;
};

TEST_F(SettingsSave, WritesEachRowTheTimerTheSkinAndThePage) {
    view.rows = {Row("pop.example", "bob", "/s:smtp.example", "geheim"),
                 Row("mail.example", "ann", "", "x", kPullAccountInactivePicture)};
    view.spinEdit1 = 300;
    view.toolButton10Down = true;
    view.radioGroup1 = -1;
    view.activePage = -1;
    // One bit per account: bob draws 1, ann draws 0.
    random = ScriptedRandomBit({1, 0});
    SaveSettings(file, view, state, random, scrambler);

    const std::string bob = view.rows[0].storedPassword;
    const std::string ann = view.rows[1].storedPassword;
    // WritePullPassword is called again with the same bits, so the expected Param2 and Param3
    // match whatever value fills the other slot.
    const PullPasswordValues bobValues = WritePullPassword(bob, 1, scrambler);
    const PullPasswordValues annValues = WritePullPassword(ann, 0, scrambler);
    EXPECT_EQ(bobValues.param3, bob);  // the drawn bit puts the password second
    EXPECT_EQ(annValues.param2, ann);
    // Each account section has Enabled, Param1, Param2, Param3 in row order, all before Timer,
    // Skin and Form in an empty file; -1 for no skin item and no page is written as it stands.
    EXPECT_EQ(TempDir::read(file), "[AC: bob@pop.example]\r\nEnabled=1\r\nParam1=/s:smtp.example\r\nParam2=" +
                                       bobValues.param2 + "\r\nParam3=" + bob +
                                       "\r\n[AC: ann@mail.example]\r\nEnabled=0\r\nParam1=\r\nParam2=" + ann +
                                       "\r\nParam3=" + annValues.param3 +
                                       "\r\n[Timer]\r\nInterval=300\r\nEnabled=1\r\n[Skin]\r\nIndex=-1\r\n"
                                       "[Form]\r\nPageIndex=-1\r\n");
}

// Every "AC: " section is dropped, even one without Enabled that would not load; "ac: " and "AC:"
// sections and raw bytes elsewhere are untouched.
TEST_F(SettingsSave, RewritesOnlyExactAccountSectionsAndLeavesEveryOtherLineAlone) {
    const std::string others =
        "[Language]\r\nDllName=english.dll\r\n"
        "[ac: lower@pop]\r\nEnabled=1\r\n"
        "[AC:nospace@pop]\r\nEnabled=1\r\n"
        "[Velmora]\r\n1Server=smtp.example\r\n1Password=\x91\x92\r\nUseProtocol=1\r\n"
        "[Help]\r\nWidth=500\r\n";
    // The comment before the first account stays; "; old note" sits inside the old account
    // section.
    dir.write("Korvane.ini",
              "; written by hand\r\n[AC: old@pop]\r\nEnabled=1\r\nParam2=zz\r\n; old note\r\n" + others +
                  "[AC: noenabled@pop]\r\nParam1=/t:5\r\n[Timer]\r\nInterval=60\r\n");
    view.rows = {Row("pop", "new", "", "")};
    // The existing Timer section is updated in place, its missing Enabled added; the new account
    // goes after all existing content, and Skin and Form, absent before, after it.
    SaveSettings(file, view, state, random, scrambler);
    // A comment inside an account section goes with it.
    EXPECT_EQ(TempDir::read(file), "; written by hand\r\n" + others +
                                       "[Timer]\r\nInterval=120\r\nEnabled=0\r\n"
                                       "[AC: new@pop]\r\nEnabled=1\r\nParam1=\r\nParam2=\r\nParam3=\r\n"
                                       "[Skin]\r\nIndex=0\r\n[Form]\r\nPageIndex=2\r\n");
}

// A file kept by hand for years: every kind of line end, comments and blank lines, empty sections, the
// same section and key twice in other letter case. A save changes only the account sections and the four
// values it writes; every other byte stays, in its place.
TEST_F(SettingsSave, AHandKeptFileKeepsEveryOtherByteInItsPlace) {
    // LF, CR and CRLF endings mixed, no final line end, and sections and keys that recur in other
    // letter case.
    dir.write("Korvane.ini",
              "; Korvane\n"
              "[timer]\r"
              "interval=60\r"
              "; every minute\r"
              "\r"
              "[AC: anna@pop]\r\n"
              "Enabled=1\r\n"
              "Param1=/le\r\n"
              "[Help]\n"
              "Width=500\n"
              "[ac: lower@pop]\r\n"
              "Enabled=1\r\n"
              "[AC: ANNA@POP]\r\n"
              "Param1=twice\r\n"
              "[Empty]\r\n"
              "[TIMER]\r\n"
              "Enabled=1\r\n"
              "[Skin]\r\n"
              "INDEX=4\r\n"
              "index=5\r\n"
              "; look\r\n"
              "[AC: gone@pop]\r\n"
              "Enabled=0\r\n"
              "[Form]\r\n"
              "PageIndex=1");
    // anna's section is rewritten at the end, not where it stood; her old section, "AC: ANNA@POP"
    // and "AC: gone@pop" all go.
    view.rows = {Row("pop", "anna", "/t:5", ""), Row("pop", "new", "", "")};
    view.spinEdit1 = 90;
    view.toolButton10Down = true;
    view.radioGroup1 = 2;
    view.activePage = 3;
    SaveSettings(file, view, state, random, scrambler);
    // Every line now ends in CRLF; only the first matching section ([timer], not [TIMER]) and
    // first matching key (INDEX, not index) change, with Enabled added after [timer]'s last key
    // line.
    EXPECT_EQ(TempDir::read(file),
              "; Korvane\r\n"
              "[timer]\r\n"
              "interval=90\r\n"
              "Enabled=1\r\n"
              "; every minute\r\n"
              "\r\n"
              "[Help]\r\n"
              "Width=500\r\n"
              "[ac: lower@pop]\r\n"
              "Enabled=1\r\n"
              "[Empty]\r\n"
              "[TIMER]\r\n"
              "Enabled=1\r\n"
              "[Skin]\r\n"
              "INDEX=2\r\n"
              "index=5\r\n"
              "; look\r\n"
              "[Form]\r\n"
              "PageIndex=3\r\n"
              "[AC: anna@pop]\r\n"
              "Enabled=1\r\n"
              "Param1=/t:5\r\n"
              "Param2=\r\n"
              "Param3=\r\n"
              "[AC: new@pop]\r\n"
              "Enabled=1\r\n"
              "Param1=\r\n"
              "Param2=\r\n"
              "Param3=\r\n");
}

// Both rows name the section "AC: bob@pop", so one section holds the later row's options, password
// and inactive state.
TEST_F(SettingsSave, TwoRowsForOneAccountShareOneSectionWithTheLaterValues) {
    view.rows = {Row("pop", "bob", "/t:10", "first"),
                 Row("pop", "bob", "/t:20", "second", kPullAccountInactivePicture)};
    SaveSettings(file, view, state, random, scrambler);

    FakeSettingsView loaded;
    LoadSettings(file, loaded, state, scrambler);
    ASSERT_EQ(loaded.rows.size(), 1u);
    EXPECT_EQ(loaded.rows[0], view.rows[1]);
}

// Sections whose names differ only in letter case. An account section is one whose name begins with
// "AC: " spelled so; among those, names match ignoring case and the first match wins. A section spelled
// "ac: " or otherwise is no account: it is never read, erased or written into, whatever sections beside it
// are called.
TEST_F(SettingsSave, SectionsThatDifferInLetterCase) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> loaded;  // account@server:options of each row
        std::string kept;                 // what a save leaves of the file besides the accounts it writes
    };
    const std::string lower = "[ac: BOB@pop]\r\nEnabled=1\r\nParam1=lower\r\n";
    const std::string lowerPop = "[ac: bob@POP]\r\nEnabled=1\r\nParam1=lower\r\n";
    const Case cases[] = {
        {"other-case section after an account",
         "[AC: bob@pop]\r\nEnabled=1\r\nParam1=upper\r\n" + lower,
         {"bob@pop:upper"},
         lower},
        {"other-case section before an account",
         lowerPop + "[AC: bob@pop]\r\nEnabled=1\r\nParam1=upper\r\n",
         {"bob@pop:upper"},
         lowerPop},
        {"two accounts of one name: the first wins",
         "[AC: bob@pop]\r\nEnabled=1\r\nParam1=first\r\n[AC: BOB@POP]\r\nEnabled=1\r\nParam1=second\r\n",
         {"bob@pop:first"},
         ""},
        {"the first has no Enabled value: neither loads",
         "[AC: bob@pop]\r\nParam1=first\r\n[AC: BOB@POP]\r\nEnabled=1\r\nParam1=second\r\n",
         {},
         ""},
        {"other-case section alone", lower, {}, lower},
    };
    // Each case loads the file, saves what it loaded over it, then strips the written account
    // sections so only the rest is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("Korvane.ini", c.file);
        FakeSettingsView loaded;
        LoadSettings(file, loaded, state, scrambler);
        std::vector<std::string> accounts;
        for (const PullAccountRow& row : loaded.rows)
            accounts.push_back(row.account + "@" + row.server + ":" + row.options);
        EXPECT_EQ(accounts, c.loaded);

        SaveSettings(file, loaded, state, random, scrambler);
        std::string saved = TempDir::read(file);
        // The loaded view keeps its designed values except PageIndex, which a file without a Form
        // section sets to 0; these sections did not exist, so they come last.
        const std::string settings =
            "[Timer]\r\nInterval=120\r\nEnabled=0\r\n[Skin]\r\nIndex=0\r\n[Form]\r\n"
            "PageIndex=0\r\n";
        for (const std::string& account : c.loaded) {
            const std::string section = "[AC: " + account.substr(0, account.find(':')) +
                                        "]\r\nEnabled=1\r\n"
                                        "Param1=" +
                                        account.substr(account.find(':') + 1) + "\r\n";
            const std::size_t at = saved.find(section);
            ASSERT_NE(at, std::string::npos) << saved;
            // Erases from the header through the CRLF before the next header; a Timer section
            // always follows the accounts here.
            saved.erase(at, saved.find("\r\n[", at + 1) + 2 - at);
        }
        EXPECT_EQ(saved, c.kept + settings);
    }
}

// Spaces at both ends, quotes, brackets, "=", ";", bytes above 127, embedded NUL, CR and LF, a
// long password and empty values must all come back unchanged.
TEST_F(SettingsSave, WhatIsSavedLoadsAsTheSameAccountsAndControls) {
    view.rows = {
        Row("pop.example", "bob", "/s:smtp.example /t:30", "geheim"),
        Row("pop.example", "ann@home.example", "/to:\"a b\" /r:X-Original-To", "+-.;=[]\"' \x80\xFF"),
        Row("[::1]", "\"quoted\"", "\"/s:smtp\"", std::string("\xD0\xDA\xDD\0\r\n", 6),
            kPullAccountInactivePicture),
        Row("mail.example", " spaced ", " /t:5 ", " padded password "),
        Row("mail.example", "empty", "", ""),
        Row("mail.example", "long", "", std::string(60, 'p')),
    };
    view.spinEdit1 = 999999;
    view.toolButton10Down = true;
    view.radioGroup1 = 5;
    view.activePage = 3;
    // Each pattern puts every password in Param2, every one in Param3, or a mix.
    for (const auto& bits : {std::deque<int>{0, 0, 0, 0, 0, 0}, std::deque<int>{1, 1, 1, 1, 1, 1},
                             std::deque<int>{0, 1, 0, 1, 1, 0}}) {
        random = ScriptedRandomBit(bits);
        SaveSettings(file, view, state, random, scrambler);
        FakeSettingsView loaded;
        MainFormState loadedState;
        loadedState.Loading = true;
        LoadSettings(file, loaded, loadedState, scrambler);
        // Rows compare equal including storedPassword, so the scrambled passwords survive the
        // round trip exactly.
        EXPECT_EQ(loaded.rows, view.rows);
        EXPECT_EQ(loaded.spinEdit1, 999999);
        EXPECT_TRUE(loaded.toolButton10Down);
        EXPECT_EQ(loaded.radioGroup1, 5);
        EXPECT_EQ(loaded.activePage, 3);
        EXPECT_TRUE(loaded.getMail1Shown);
        EXPECT_FALSE(loadedState.BadPasswords);
    }
}

TEST_F(SettingsSave, AFileFromAnotherMachineLoadsItsAccountsInactiveWithoutPasswords) {
    const FixedCpuId otherCpu(kOtherMachine);
    const PasswordScrambler other(otherCpu);
    view.rows = {{"pop", "bob", "/t:30", other.Scramble("geheim", kScramble), kPullAccountActivePicture},
                 {"pop", "ann", "", other.Scramble("+-.;=[]", kScramble), kPullAccountActivePicture},
                 {"pop", "nopass", "", "", kPullAccountActivePicture}};
    // Saved with the other machine's scrambler, so only nopass reads back here.
    random = ScriptedRandomBit({0, 1, 0});
    SaveSettings(file, view, state, random, other);

    FakeSettingsView loaded;
    MainFormState loadedState;
    loadedState.Loading = true;
    LoadSettings(file, loaded, loadedState, scrambler);
    EXPECT_TRUE(loadedState.BadPasswords);
    EXPECT_TRUE(loaded.getMail1Shown);  // shown before the password was found unreadable
    EXPECT_EQ(loaded.rows,
              (std::vector<PullAccountRow>{{"pop", "bob", "/t:30", "", kPullAccountInactivePicture},
                                           {"pop", "ann", "", "", kPullAccountInactivePicture},
                                           {"pop", "nopass", "", "", kPullAccountActivePicture}}));

    // The next save keeps them as inactive accounts without a password.
    loadedState.Loading = false;
    SaveSettings(file, loaded, loadedState, random, scrambler);
    const ProfileFile profile(file);
    EXPECT_EQ(profile.ReadString("AC: bob@pop", "Enabled", ""), "0");
    // The "?" default tells an empty written value apart from a missing key.
    EXPECT_EQ(profile.ReadString("AC: bob@pop", "Param2", "?"), "");
    EXPECT_EQ(profile.ReadString("AC: bob@pop", "Param3", "?"), "");
    EXPECT_EQ(profile.ReadString("AC: nopass@pop", "Enabled", ""), "1");
}

// PageIndex=7 loads as -1, and the next save writes -1 rather than any page.
TEST_F(SettingsSave, AfterNoPageWasActiveTheNextSaveWritesMinusOne) {
    dir.write("Korvane.ini", "[Form]\r\nPageIndex=7\r\n");
    LoadSettings(file, view, state, scrambler);
    SaveSettings(file, view, state, random, scrambler);
    EXPECT_EQ(ProfileFile(file).ReadString("Form", "PageIndex", ""), "-1");
}

// The real window's handlers save the settings; during start-up `Loading` keeps every one of those saves
// from writing.
TEST_F(SettingsSave, StartUpWritesNothing) {
    const FixedCpuId otherCpu(kOtherMachine);
    const PasswordScrambler other(otherCpu);
    // A password scrambled on another CPU identity, so loading here sets BadPasswords.
    const PullPasswordValues fromElsewhere = WritePullPassword(other.Scramble("geheim", kScramble), 0, other);
    // Besides the unreadable password, the values here (an account without Enabled, an interval of
    // 0, "yes", index 9, page 7) all differ from what a save would write.
    const std::string content =
        "[Language]\nDllName=english.dll\n[AC: bob@pop]\nEnabled=1\nParam1=/t:30\nParam2=" +
        fromElsewhere.param2 + "\nParam3=" + fromElsewhere.param3 +
        "\n[AC: old]\nParam1=x\n[Timer]\nInterval=0\nEnabled=yes\n[Skin]\nIndex=9\n"
        "[Form]\nPageIndex=7\n";
    for (const bool loading : {true, false}) {
        dir.write("Korvane.ini", content);
        FakeSettingsView window;
        MainFormState windowState;
        SettingsFileStore store(file, window, windowState, scrambler, random);
        // Every handler saves, as the real window's do.
        window.alsoOnHandler = [&] { store.saveSettings(); };
        windowState.Loading = loading;
        store.loadSettings();
        // All five handlers ran, each trying to save.
        EXPECT_EQ(window.calls.size(), 5u);
        EXPECT_TRUE(windowState.BadPasswords);
        if (loading) {
            EXPECT_EQ(TempDir::read(file), content);
        } else {
            EXPECT_NE(TempDir::read(file), content);  // the handlers do save once `Loading` is clear
        }
    }

    // With no file and Loading set, the handlers' saves must not create one.
    fs::remove(file);
    FakeSettingsView window;
    MainFormState windowState;
    SettingsFileStore store(file, window, windowState, scrambler, random);
    windowState.Loading = true;
    window.alsoOnHandler = [&] { store.saveSettings(); };
    store.loadSettings();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsSave, AFailedSaveNamesTheFileAndLosesNoAccount) {
    view.rows = {Row("pop", "bob", "/t:30", "geheim"), Row("pop", "ann", "", "x")};
    SaveSettings(file, view, state, random, scrambler);
    const std::string before = TempDir::read(file);

    view.rows.push_back(Row("pop", "carl", std::string(300, 'o'), "y"));
    {
        // Writes are limited to the old file's size, which the extra account's 300-character
        // options exceed.
        FileSizeLimit limit(before.size());
        try {
            SaveSettings(file, view, state, random, scrambler);
            FAIL() << "the save did not fail";
        } catch (const ProfileWriteError& error) {
            // The error text names the settings file's path.
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
    }
    // The failed save left the earlier bytes in place.
    EXPECT_EQ(TempDir::read(file), before);

    // A value no line can hold fails the same way, after the old account sections were already
    // erased in memory.
    view.rows.back().options = "line\nbreak";
    // The file on disk still holds the earlier save.
    EXPECT_THROW(SaveSettings(file, view, state, random, scrambler), ProfileWriteError);
    EXPECT_EQ(TempDir::read(file), before);
}

// Any extension on the executable's name is replaced, none is added to, and a dot in a directory
// name is left alone.
TEST(SettingsFileFor, ReplacesTheExecutablesExtensionWithIni) {
    EXPECT_EQ(SettingsFileFor("/opt/korvane/Korvane"), fs::path("/opt/korvane/Korvane.ini"));
    EXPECT_EQ(SettingsFileFor("/opt/korvane/Korvane.bin"), fs::path("/opt/korvane/Korvane.ini"));
    EXPECT_EQ(SettingsFileFor("/opt/my.apps/Korvane"), fs::path("/opt/my.apps/Korvane.ini"));
}

}  // namespace
}  // namespace korvane
