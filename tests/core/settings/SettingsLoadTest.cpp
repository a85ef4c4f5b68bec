/*
 * Tests of LoadSettings reading a settings file into a FakeSettingsView and MainFormState. They
 * cover the defaults when no file exists, the fixed order of the five handler calls, which
 * sections count as accounts, how an account's Enabled value picks its picture, how Interval, the
 * timer's Enabled, the skin Index and PageIndex are clamped or rejected, and what a damaged file
 * still yields. Most tests write their file into a temporary directory through the fixture's Load,
 * which sets Loading first as start-up does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FakeSettingsView.h"
#include "Settings.h"
#include "TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::FakeSettingsView;
using test::TempDir;
using Calls = std::vector<std::string>;
using namespace std::string_literals;

// One CPU identity for every test here, so the scrambler behaves the same on whatever machine runs
// them.
const CpuIdLeaf1 kThisMachine{0x306C3, 0x02100800, 0x7FFAFBFF, 0xBFEBFBFF};

class SettingsLoad : public testing::Test {
protected:
    // Loads `content` as the settings file, the way start-up does: with `Loading` set.
    void Load(const std::string& content) {
        const fs::path file = dir_.write("Korvane.ini", content);
        // The fixture's view and state are reused, so a test that calls Load in a loop sees each
        // load on top of the last one's control values.
        state.Loading = true;
        LoadSettings(file, view, state, scrambler);
    }

    TempDir dir_;
    FixedCpuId cpu{kThisMachine};
    PasswordScrambler scrambler{cpu};
    FakeSettingsView view;
    MainFormState state;
};

// This test calls LoadSettings directly with no file and without setting Loading.
TEST_F(SettingsLoad, WithoutAFileGivesTheDefaultsAndCreatesNothing) {
    const fs::path file = dir_ / "Korvane.ini";
    LoadSettings(file, view, state, scrambler);
    // The fake starts with "(not set)", so the empty name shows the load sets the language even
    // when there is no file.
    EXPECT_EQ(view.langDll, "");
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(view.getMail1Shown);
    EXPECT_EQ(view.spinEdit1, 120);
    EXPECT_FALSE(view.toolButton10Down);
    EXPECT_EQ(view.radioGroup1, 0);
    // The fake's designed page is 2; a missing PageIndex reads as 0 and replaces it.
    EXPECT_EQ(view.activePage, 0);
    EXPECT_FALSE(state.BadPasswords);
    // The handlers run in this order whatever the file holds, with LoadToolbarImages always last.
    EXPECT_EQ(view.calls, (Calls{"SpinEdit1Change 120", "ToolButton10Click up", "RadioGroup1Click 0",
                                 "PageControl1Change 0", "LoadToolbarImages"}));
    EXPECT_FALSE(fs::exists(file));
}

// Each recorded value is the loaded one, not the designed one, so each control is set from its
// section before its handler runs.
TEST_F(SettingsLoad, ReadsEverySectionBeforeItsHandlerRuns) {
    Load(
        "[Language]\r\nDllName=english.dll\r\n[Timer]\r\nInterval=300\r\nEnabled=1\r\n"
        "[Skin]\r\nIndex=4\r\n[Form]\r\nPageIndex=3\r\n");
    EXPECT_EQ(view.langDll, "english.dll");
    EXPECT_EQ(view.calls, (Calls{"SpinEdit1Change 300", "ToolButton10Click down", "RadioGroup1Click 4",
                                 "PageControl1Change 3", "LoadToolbarImages"}));
}

struct SectionCase {
    std::string section;
    std::optional<std::pair<std::string, std::string>> serverAndAccount;  // nothing: not loaded
};

// Only a section whose name starts with "AC: " exactly, in that letter case and with the space,
// and that has a non-empty Enabled value becomes a row.
TEST_F(SettingsLoad, TakesServerAndAccountFromExactAccountSectionsWithAnEnabledValue) {
    const SectionCase cases[] = {
        {"AC: bob@pop.example", {{"pop.example", "bob"}}},
        {"AC: a@b@pop", {{"pop", "a@b"}}},  // the server follows the last "@"
        {"AC: host", {{"AC: host", ""}}},   // no "@": all of it is the server
        {"AC: @pop", {{"pop", ""}}},
        {"AC: bob@", {{"", "bob"}}},
        {"ac: x@y", std::nullopt},  // the prefix is compared with letter case
        {"Ac: x@y", std::nullopt},
        {"AC:x@y", std::nullopt},
        {"XAC: x@y", std::nullopt},
    };
    std::string content;
    std::vector<PullAccountRow> expected;
    for (const SectionCase& c : cases) {
        content += "[" + c.section + "]\r\nEnabled=1\r\n";
        if (c.serverAndAccount)
            expected.push_back({c.serverAndAccount->first, c.serverAndAccount->second, "", "", 4});
    }
    // Neither of these loads: one lacks the Enabled key and the other has it empty, though both
    // carry Param1.
    content += "[AC: noenabled@pop]\r\nParam1=/t:5\r\n[AC: empty@pop]\r\nEnabled=\r\nParam1=/t:5\r\n";
    Load(content);
    EXPECT_EQ(view.rows, expected);
}

struct EnabledCase {
    std::string value;
    int picture;
};

TEST_F(SettingsLoad, AnAccountIsActiveUnlessItsEnabledValueReadsAsZero) {
    // Only text that reads as zero, " 0 " with its spaces included, gives the inactive picture 5;
    // non-numbers such as "abc" and "yes" count as active.
    const EnabledCase cases[] = {{"1", 4}, {"0", 5}, {"7", 4}, {"-1", 4}, {" 0 ", 5}, {"abc", 4}, {"yes", 4}};
    for (const EnabledCase& c : cases) {
        FakeSettingsView fresh;
        // A fresh view per case, so the single row checked is this case's and getMail1Shown, which
        // the fake only ever sets, starts false.
        view = fresh;
        Load("[AC: bob@pop]\r\nEnabled=" + c.value + "\r\nParam1=/s:smtp.example /t:30\r\n");
        ASSERT_EQ(view.rows.size(), 1u) << c.value;
        EXPECT_EQ(view.rows[0].picture, c.picture) << c.value;
        EXPECT_EQ(view.rows[0].options, "/s:smtp.example /t:30");
        // ShowGetMail1 is called only when the loaded account is active.
        EXPECT_EQ(view.getMail1Shown, c.picture == 4) << c.value;
    }
}

struct NumberCase {
    std::optional<std::string> value;  // nothing: the key is missing
    int expected;
};

// A missing key writes no line at all, leaving the section header alone.
std::string KeyLine(const char* key, const std::optional<std::string>& value) {
    return value ? std::string(key) + "=" + *value + "\r\n" : "";
}

TEST_F(SettingsLoad, BringsTheIntervalIntoTheSpinEditsRange) {
    // 0 and -5 clamp up to 1 and 1000000 down to 999999; a non-number, an empty value, a missing
    // key and 99999999999 all keep 120.
    const NumberCase cases[] = {{"45", 45},          {"0", 1},   {"-5", 1}, {"999999", 999999},
                                {"1000000", 999999}, {"x", 120}, {"", 120}, {std::nullopt, 120},
                                {"99999999999", 120}};
    for (const NumberCase& c : cases) {
        Load("[Timer]\r\n" + KeyLine("Interval", c.value));
        EXPECT_EQ(view.spinEdit1, c.expected) << c.value.value_or("(missing)");
    }
}

TEST_F(SettingsLoad, TheTimerIsOnlyOnForANonZeroNumber) {
    const NumberCase cases[] = {{"1", 1}, {"2", 1}, {"0", 0}, {"abc", 0}, {std::nullopt, 0}};
    for (const NumberCase& c : cases) {
        // The button starts opposite to the expected result, so each case proves the load set it.
        view.toolButton10Down = !c.expected;
        Load("[Timer]\r\n" + KeyLine("Enabled", c.value));
        EXPECT_EQ(view.toolButton10Down, c.expected == 1) << c.value.value_or("(missing)");
    }
}

// Items 0 to 5 are kept, any negative becomes -1 (no item), and 6 and up, non-numbers and a
// missing key give 0.
TEST_F(SettingsLoad, SelectsTheSkinItemOnlyBelowTheNumberOfItems) {
    const NumberCase cases[] = {{"5", 5}, {"0", 0}, {"-3", -1}, {"-1", -1},
                                {"6", 0}, {"9", 0}, {"x", 0},   {std::nullopt, 0}};
    for (const NumberCase& c : cases) {
        view.radioGroup1 = 0;  // as designed
        Load("[Skin]\r\n" + KeyLine("Index", c.value));
        EXPECT_EQ(view.radioGroup1, c.expected) << c.value.value_or("(missing)");
        EXPECT_EQ(view.calls.back(), "LoadToolbarImages");
    }
}

TEST_F(SettingsLoad, ActivatesAPageOnlyFromZeroToThree) {
    // Pages 0 to 3 are kept; 4, 7 and -1 give -1 (no page); a non-number or missing key gives 0.
    const NumberCase cases[] = {{"0", 0},  {"3", 3},   {"1", 1}, {"4", -1},
                                {"7", -1}, {"-1", -1}, {"x", 0}, {std::nullopt, 0}};
    for (const NumberCase& c : cases) {
        Load("[Form]\r\n" + KeyLine("PageIndex", c.value));
        EXPECT_EQ(view.activePage, c.expected) << c.value.value_or("(missing)");
    }
}

TEST_F(SettingsLoad, ADamagedFileLoadsWhatItCan) {
    // The s literal keeps the NUL byte; the file has LF-only endings, an unclosed header, a key
    // without "=", a header "[Skin]]" and a value "=3".
    Load(
        "\x00\xFF garbage\n[AC: bob@pop]\nEnabled=1\nParam2=~~~E1~~\n[Timer\nInterval=abc\nEnabled\n"
        "[Skin]]\nIndex=2\n[Form]\nPageIndex==3\n"s);
    ASSERT_EQ(view.rows.size(), 1u);
    // The account after the garbage line still loads.
    EXPECT_EQ(view.rows[0].server, "pop");
    // "[Timer" is no header, and its Interval=abc is no number either, so the default 120 stays.
    EXPECT_EQ(view.spinEdit1, 120);
    EXPECT_EQ(view.radioGroup1, 0);  // the section is named "Skin]"
    EXPECT_EQ(view.activePage, 0);   // "=3" is no number
}

}  // namespace
}  // namespace korvane
