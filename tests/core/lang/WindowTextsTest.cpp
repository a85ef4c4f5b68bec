/*
 * Tests WindowTexts, which writes captions from the language lookup into a bound window target and
 * into DialogTexts, and records every step through RecordingWindowTextTarget and
 * RecordingMessagePump. The fixture copies two packs into a temporary folder, builds a Lang over
 * that folder, and binds WindowTexts to the recording window and a MainFormState before any test
 * runs. The tests call ApplyLanguage, ApplyLanguageAll and UpdateStatusCaption and then check
 * three things: the texts written, the order of calls (busy, the texts, pageControlChange, not
 * busy, repaint) and the number of pumps. They also check what happens when a pump re-enters, or
 * when writing a text throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Lang.h"
#include "LangWindowLanguage.h"
#include "MainFormState.h"
#include "MessagePump.h"
#include "RecordingWindowTextTarget.h"
#include "TempDir.h"
#include "WindowTextTable.h"
#include "WindowTexts.h"

namespace korvane {
namespace {

using test::TempDir;

// Gives the key under which the recording target stores a row. List columns are keyed by control
// and column together, so two columns of one list stay apart in the set of keys counted later.
std::string Key(const WindowTextRow& row) {
    return row.kind == ControlKind::ListColumn
               ? RecordingWindowTextTarget::columnKey(std::string(row.control), row.column)
               : std::string(row.control);
}

// Returns the position of the first matching call, or calls.size() when there is none, which is
// why the callers check the bound before indexing past it.
std::size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

class WindowTextsTest : public testing::Test {
protected:
    // Members are built in their declared order, so dir and pump exist before lang, and lang and
    // dialogTexts exist before texts. bind comes last; without it the window-touching calls throw
    // logic_error.
    WindowTextsTest() : lang(dir.path(), pump), texts(lang, dialogTexts, pump) {
        dir.write("English.dll", TempDir::read(std::filesystem::path(KORVANE_TEST_PACK_DIR) / "partial.dll"));
        dir.write("Marked.dll", TempDir::read(std::filesystem::path(KORVANE_TEST_PACK_DIR) / "marked.dll"));
        texts.bind(window, state);
    }

    TempDir dir;
    RecordingMessagePump pump;
    Lang lang;
    DialogTexts dialogTexts;
    MainFormState state;
    RecordingWindowTextTarget window;
    WindowTexts texts;
};

// With no pack set the lookup uses the built-in German texts. The offline status gives the
// "(Warte)" suffix, and ToolButton10, not pressed down, gets "Inaktiv" with image 31.
TEST_F(WindowTextsTest, BuiltInTextsGiveTheGermanWindow) {
    state.GatewayStatus = TStatus::sOffline;
    texts.ApplyLanguageAll();

    EXPECT_EQ(window.texts["KorvaneMainForm"], "Korvane");
    EXPECT_EQ(window.texts["File1"], "&Datei");
    EXPECT_EQ(window.texts["About2"], "\xC3\x9C&ber...");
    EXPECT_EQ(window.texts["TabSheet1"], "Oskelt");
    EXPECT_EQ(window.texts["TabVelmora"], "Velmora (Warte)");
    EXPECT_EQ(window.texts["Label3"], "POP-Kontot Passwort");
    EXPECT_EQ(window.texts["lblSpeichern"],
              "Die Verbindung wird nach dem speichern unterbrochen.\rNicht speichern w\xC3\xA4hrend gesendet "
              "wird.");
    EXPECT_EQ(window.texts["Velmora_ListView#3"], "SMTP-Port (lokal)");
    EXPECT_EQ(window.texts["GroupBoxLng"], "Sprache");
    EXPECT_EQ(window.texts["ToolButton10"], "Inaktiv");
    EXPECT_EQ(window.imageIndex["ToolButton10"], 31);
    EXPECT_EQ(dialogTexts.get(2), "Abbrechen");
    EXPECT_EQ(dialogTexts.get(8), "Best\xC3\xA4tigung");

    // The hourglass covers everything; the page handler runs after the last text, then the cursor returns.
    const std::vector<std::string> tail = {"pageControlChange", "not busy", "repaint"};
    // Four calls at least keep front() and end() - 3 inside the vector.
    ASSERT_GE(window.calls.size(), 4u);
    EXPECT_EQ(window.calls.front(), "busy");
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), window.calls.end() - 3));
    EXPECT_EQ(window.busyDepth, 0);
}

// The marked pack answers every id with "P" and the id, so each row can be checked against its own
// textId. Going online turns the page suffix into P26, and pressing ToolButton10 down gives P66
// and image 1.
TEST_F(WindowTextsTest, EveryRowTakesItsTextFromThePack) {
    lang.LangDll = "Marked.dll";
    state.GatewayStatus = TStatus::sOnline;
    window.down.insert("ToolButton10");
    texts.ApplyLanguage(false);

    std::set<std::string> controls;
    for (const WindowTextRow& row : WindowTextRows()) {
        controls.insert(Key(row));
        if (row.control == "TabVelmora")
            continue;  // carries its state as well
        EXPECT_EQ(window.texts[Key(row)], "P" + std::to_string(row.textId)) << Key(row);
    }
    // The row count and the count of distinct keys are both 90, so no two rows write the same
    // control or column.
    EXPECT_EQ(WindowTextRows().size(), 90u);
    EXPECT_EQ(controls.size(), 90u);  // no control is written twice
    EXPECT_EQ(window.texts["TabVelmora"], "P16 (P26)");
    EXPECT_EQ(window.texts["ToolButton10"], "P66");
    EXPECT_EQ(window.imageIndex["ToolButton10"], 1);
    // Ids 1 to 8 are the dialog texts, which are also read from the pack.
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ(dialogTexts.get(id), "P" + std::to_string(id));
}

// A row with a follow-up is written plain and then rewritten at once. For the status the state
// starts with, the page gets the suffix P25.
TEST_F(WindowTextsTest, FollowUpsComeRightAfterTheirRows) {
    lang.LangDll = "Marked.dll";
    texts.ApplyLanguage(false);
    const auto& calls = window.calls;

    const std::size_t page = IndexOf(calls, "text TabVelmora=P16");
    ASSERT_LT(page + 1, calls.size());
    EXPECT_EQ(calls[page + 1], "text TabVelmora=P16 (P25)");

    // ToolButton10 is not down here, so after GroupBox4 it takes P67 and image 31.
    const std::size_t service = IndexOf(calls, "text GroupBox4=P64");
    ASSERT_LT(service + 2, calls.size());
    EXPECT_EQ(calls[service + 1], "text ToolButton10=P67");
    EXPECT_EQ(calls[service + 2], "image ToolButton10=31");

    // Only the two columns of the gateway list that do not size themselves are fitted to their captions.
    std::vector<std::string> fits;
    // rfind with position 0 is a prefix test, so fits collects only the calls that start with "fit
    // ".
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(fits),
                 [](const std::string& c) { return c.rfind("fit ", 0) == 0; });
    EXPECT_EQ(fits, (std::vector<std::string>{"fit Velmora_ListView#2+30", "fit Velmora_ListView#3+30"}));
    EXPECT_EQ(calls[IndexOf(calls, "text Velmora_ListView#2=P51") + 1], "fit Velmora_ListView#2+30");
    EXPECT_EQ(calls[IndexOf(calls, "text Velmora_ListView#3=P54") + 1], "fit Velmora_ListView#3+30");
    // The page handler runs once, after all rows, and not once per row.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pageControlChange"), 1);
}

// With dialogs only, the window sees nothing but the hourglass and the repaint. The expected title
// holds 255 "ä" characters, which is 510 bytes, so both cuts count characters, not bytes.
// English.dll is partial: the ids it lacks keep the built-in German.
TEST_F(WindowTextsTest, DialogsOnlyLeavesTheWindowAlone) {
    lang.LangDll = "English.dll";
    texts.ApplyLanguage(true);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"busy", "not busy", "repaint"}));
    // The pack's 300 characters, cut to 259 by the lookup and to 255 for the box.
    std::string title;
    for (int i = 0; i < 255; ++i)
        title += "\xC3\xA4";
    EXPECT_EQ(dialogTexts.get(5), title);
    EXPECT_EQ(dialogTexts.get(1), "OK");
    EXPECT_EQ(dialogTexts.get(6), "Fehler");
}

TEST_F(WindowTextsTest, PumpsAtEachEndAndInEveryLookup) {
    // No pack is set, so each of the eight dialog lookups is a built-in one, and dialogs only
    // means no window rows are looked up.
    texts.ApplyLanguage(true);
    // Once after the hourglass, twice in each of the eight built-in lookups, once at the end.
    EXPECT_EQ(pump.calls, 1 + 8 * 2 + 1);
}

// The hook throws before GroupBox3 is written. After the throw exactly one more pump runs, the
// cursor and repaint still follow, and the page handler is skipped. EXPECT_THROW shows that the
// error is passed on to the caller.
TEST_F(WindowTextsTest, AFailureStillRestoresTheCursorRepaintsAndPumps) {
    int pumpsAtFailure = -1;
    window.beforeText = [&](const std::string& control) {
        if (control != "GroupBox3")
            return;
        pumpsAtFailure = pump.calls;
        throw std::runtime_error("GroupBox3 is gone");
    };
    EXPECT_THROW(texts.ApplyLanguageAll(), std::runtime_error);
    EXPECT_EQ(window.busyDepth, 0);
    const std::vector<std::string> tail = {"not busy", "repaint"};
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), window.calls.end() - 2));
    EXPECT_EQ(pump.calls, pumpsAtFailure + 1);
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "pageControlChange"), 0);
}

// After 60 pumps the action switches to the marked pack and runs a nested ApplyLanguage. When the
// outer run ends, every row must read its P text, and the nested busy and not-busy calls must
// balance to depth 0.
TEST_F(WindowTextsTest, ALanguageChangeInsideLeavesEveryTextInTheNewLanguage) {
    // Halfway through, a pending language choice runs inside a lookup and applies its language itself.
    bool changed = false;
    pump.action = [&] {
        // The flag stops the action from firing again inside the nested run, which pumps as well.
        if (changed || pump.calls < 60)
            return;
        changed = true;
        lang.LangDll = "Marked.dll";
        texts.ApplyLanguage(false);
    };
    texts.ApplyLanguageAll();
    ASSERT_TRUE(changed);
    for (const WindowTextRow& row : WindowTextRows()) {
        if (row.control == "TabVelmora")
            continue;
        EXPECT_EQ(window.texts[Key(row)], "P" + std::to_string(row.textId)) << Key(row);
    }
    EXPECT_EQ(window.busyDepth, 0);
}

// The pack changes once TabSheet3 holds a text. TabSheet1 and TabSheet3 keep the German, and the
// rows written later read from the marked pack, so the pack is looked up for each row.
TEST_F(WindowTextsTest, RowsAfterAChangeOfPackUseTheNewPack) {
    pump.action = [&] {
        if (window.texts.count("TabSheet3") != 0)
            lang.LangDll = "Marked.dll";
    };
    texts.ApplyLanguageAll();
    EXPECT_EQ(window.texts["TabSheet1"], "Oskelt");
    EXPECT_EQ(window.texts["TabSheet3"], "Einstellungen");
    EXPECT_EQ(window.texts["TabSheetVelmora5"], "P18");
    EXPECT_EQ(window.texts["GroupBoxLng"], "P116");
}

// Kind 1 sets the page caption from the gateway status; sService leaves it alone and does no
// lookup. Kind 2 sets ToolButton10 from its down state. Kinds 0, 3 and -1 neither write to the
// window nor pump.
TEST_F(WindowTextsTest, StatusCaptionFollowsTheGatewaysAndTheTimer) {
    struct Row {
        TStatus status;
        std::string caption;  // empty: left as it was
    };
    for (const Row& row : std::vector<Row>{{TStatus::sOnline, "Velmora (Sende)"},
                                           {TStatus::sOffline, "Velmora (Warte)"},
                                           {TStatus::sInaktiv, "Velmora (Inaktiv)"},
                                           {TStatus::sService, ""}}) {
        // Erasing first lets an untouched caption show as absent.
        window.texts.erase("TabVelmora");
        state.GatewayStatus = row.status;
        const int before = pump.calls;
        texts.UpdateStatusCaption(1);
        EXPECT_EQ(window.texts.count("TabVelmora") ? window.texts["TabVelmora"] : "", row.caption);
        // Each built-in lookup pumps twice, so two lookups give 4.
        EXPECT_EQ(pump.calls - before, row.caption.empty() ? 0 : 4);  // two built-in lookups
    }

    texts.UpdateStatusCaption(2);
    EXPECT_EQ(window.texts["ToolButton10"], "Inaktiv");
    EXPECT_EQ(window.imageIndex["ToolButton10"], 31);
    window.down.insert("ToolButton10");
    texts.UpdateStatusCaption(2);
    EXPECT_EQ(window.texts["ToolButton10"], "Aktiv");
    EXPECT_EQ(window.imageIndex["ToolButton10"], 1);

    const std::size_t calls = window.calls.size();
    const int pumps = pump.calls;
    for (int kind : {0, 3, -1})
        texts.UpdateStatusCaption(kind);
    EXPECT_EQ(window.calls.size(), calls);
    EXPECT_EQ(pump.calls, pumps);
}

// Without bind, the kinds that write to the window throw logic_error, while kind 5, which writes
// nothing, returns quietly.
TEST(WindowTexts, RefusesToRunBeforeTheWindowIsBound) {
    NullMessagePump pump;
    Lang lang("/nonexistent", pump);
    DialogTexts dialogTexts;
    WindowTexts texts(lang, dialogTexts, pump);
    EXPECT_THROW(texts.ApplyLanguage(true), std::logic_error);
    EXPECT_THROW(texts.UpdateStatusCaption(1), std::logic_error);
    EXPECT_NO_THROW(texts.UpdateStatusCaption(5));
}

// LangWindowLanguage passes LangDll through to lang, looks up texts in the current pack and
// applies the language through texts, so the window's checkbox shows the English text.
TEST_F(WindowTextsTest, TheMainWindowReachesTheLookupThroughItsSeam) {
    LangWindowLanguage language(lang, texts);
    language.setLangDll("English.dll");
    EXPECT_EQ(lang.LangDll, "English.dll");
    EXPECT_EQ(language.langDll(), "English.dll");
    EXPECT_EQ(language.text(57), "Account active");
    language.applyLanguage(false);
    EXPECT_EQ(window.texts["cbVelmora_Aktiv"], "Account active");
}

}  // namespace
}  // namespace korvane
