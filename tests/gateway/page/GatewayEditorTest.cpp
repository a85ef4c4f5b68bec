// The gateway account editor: its states, what a save does to the account and its listener, removing.
#include <gtest/gtest.h>

#include "PageHarness.h"

namespace korvane {
namespace {

using test::PageHarness;
using test::Section;
using C = PageControl;

// The enabled states that tell the editor's state apart.
struct EditorState {
    // Enabled states: `fields` is the editor's input fields, `list` is the account list,
    // `browseButtons` is the three list buttons, `editButtons` is the save and cancel pair.
    bool fields, list, browseButtons, editButtons;
    bool operator==(const EditorState&) const = default;
};

EditorState StateOf(const test::FakePageView& v) {
    // `fields` needs all eight controls enabled, while `anyField` needs only one of four
    // (edtSMTPPasswort among them), so the check below fails whenever only some of the fields were
    // opened.
    const bool fields = v.enabled(C::edtSMTPServer) && v.enabled(C::edtSMTPPort) &&
                        v.enabled(C::edtSMTPUsername) && v.enabled(C::edtProgrammPort) &&
                        v.enabled(C::cbVelmora_Aktiv) && v.enabled(C::cbVelmora_HELO) &&
                        v.enabled(C::cbVelmora_Passwort) && v.enabled(C::ComboBoxLogin);
    const bool anyField = v.enabled(C::edtSMTPServer) || v.enabled(C::edtSMTPPort) ||
                          v.enabled(C::edtSMTPPasswort) || v.enabled(C::cbVelmora_Aktiv);
    EXPECT_EQ(fields, anyField) << "the fields open and close together";
    const bool browse =
        v.enabled(C::cmdVelmora_Neu) && v.enabled(C::cmdVelmora_Edit) && v.enabled(C::cmdVelmora_Loeschen);
    const bool edit = v.enabled(C::cmdVelmora_Save) && v.enabled(C::cmdVelmora_Abbrechen);
    return {fields, v.enabled(C::Velmora_ListView), browse, edit};
}

// With the list open the editor is closed, and the other way round; the two never share a state.
const EditorState kBrowsing{false, true, true, false};
const EditorState kEditing{true, false, false, true};

// Builds one stored account with its keys prefixed by its number and joined by CRLF, e.g.
// Stored(2, "b", "u", 3202, false) gives
// "2Name=acc2\r\n2Server=b\r\n2Username=u\r\n2LocalPort=3202\r\n2Active=0". The `extra` text is
// appended after one more CRLF and must carry its own prefixes.
std::string Stored(int n, const std::string& server, const std::string& user, int localPort, bool active,
                   const std::string& extra = "") {
    const std::string k = std::to_string(n);
    return k + "Name=acc" + k + "\r\n" + k + "Server=" + server + "\r\n" + k + "Username=" + user + "\r\n" +
           k + "LocalPort=" + std::to_string(localPort) + "\r\n" + k + "Active=" + (active ? "1" : "0") +
           (extra.empty() ? "" : "\r\n" + extra);
}

// Fills the open editor as a user types.
void Fill(test::FakePageView& v, const std::string& server, const std::string& port, const std::string& user,
          const std::string& localPort, bool active) {
    v.setText(C::edtSMTPServer, server);
    v.setText(C::edtSMTPPort, port);
    v.setText(C::edtSMTPUsername, user);
    v.setText(C::edtProgrammPort, localPort);
    v.setChecked(C::cbVelmora_Aktiv, active);
}

// Three stored accounts, so a new one is prefilled with local port 3 + 25 = 28. Each loaded
// account already made a gateway, which is why `made` holds three.
TEST(GatewayEditor, AddPrefillsANewAccount) {
    PageHarness h;
    h.writeFile(Section({Stored(1, "a", "u", 3201, false), Stored(2, "b", "u", 3202, false),
                         Stored(3, "c", "u", 3203, false)}));
    h.load();
    EXPECT_EQ(StateOf(h.view), kBrowsing);
    // tm_mon counts from 0, so 2 is March. tm_isdst = -1 lets mktime settle daylight time, so the
    // expected name comes out as day, month, year, hour, minute, second: 03 07 2006 09 05 03.
    std::tm when{};
    when.tm_year = 2006 - 1900, when.tm_mon = 2, when.tm_mday = 7, when.tm_hour = 9, when.tm_min = 5,
    when.tm_sec = 3, when.tm_isdst = -1;
    h.clock = std::mktime(&when);
    h.page.editor().cmdVelmora_NeuClick();
    EXPECT_EQ(StateOf(h.view), kEditing);
    EXPECT_TRUE(h.view.enabled(C::edtSMTPPasswort));
    EXPECT_EQ(h.view.text(C::edtSMTPKonto), "03072006090503");
    EXPECT_EQ(h.view.text(C::edtSMTPPort), "25");
    EXPECT_EQ(h.view.text(C::edtProgrammPort), "28") << "rows + 25";
    EXPECT_TRUE(h.view.checked(C::cbVelmora_Aktiv));
    EXPECT_EQ(h.view.loginItem(), 0);
    EXPECT_EQ(h.view.focus, C::edtSMTPServer);
    EXPECT_TRUE(h.page.editor().NewGatewayMode());
    EXPECT_TRUE(h.gateways.made.size() == 3) << "nothing exists before the save";
}

TEST(GatewayEditor, EditOpensTheSelectedAccount) {
    PageHarness h;
    h.writeFile(
        Section({Stored(1, "a", "u1", 3301, true, "1Login=lCramMD5\r\n1EnterPassword=1\r\n1UseEHLO=1"),
                 Stored(2, "b", "u2", 3302, false)}));
    h.load();
    // With nothing selected, edit only beeps and the editor stays closed.
    h.page.editor().cmdVelmora_EditClick();
    EXPECT_EQ(h.dialogs.beeps, 1) << "nothing selected";
    EXPECT_EQ(StateOf(h.view), kBrowsing);

    // The fake does not raise the list's select event, so the test calls the handler itself after
    // selecting.
    h.view.selectRow(0);
    h.page.editor().Velmora_ListViewSelectItem();
    h.page.editor().cmdVelmora_EditClick();
    EXPECT_EQ(StateOf(h.view), kEditing);
    EXPECT_FALSE(h.page.editor().NewGatewayMode());
    EXPECT_EQ(h.view.text(C::edtSMTPServer), "a");
    EXPECT_EQ(h.view.text(C::edtSMTPKonto), "acc1");
    // The stored lCramMD5 login shows as item 2, and EnterPassword=1 is why the password field
    // stays disabled.
    EXPECT_EQ(h.view.loginItem(), 2);
    EXPECT_TRUE(h.view.checked(C::cbVelmora_HELO));
    EXPECT_FALSE(h.view.enabled(C::edtSMTPPasswort)) << "the account asks for its password";
}

TEST(GatewayEditor, RequiredFields) {
    const struct {
        const char* name;
        std::string server, port, user, localPort;
        bool accepted;
    } cases[] = {
        {"all given", "smtp.example", "25", "u", "3400", true},
        {"server of blanks only", "   ", "25", "u", "3400", false},
        {"no port", "s", "", "u", "3400", false},
        {"no user name", "s", "25", "\t", "3400", false},
        {"no local port", "s", "25", "u", " ", false},
        {"a port that is no number is not empty", "s", "abc", "u", "3400", true},
    };
    // Each case gets a fresh harness with no file. Blank-only text counts as empty, but a port
    // that is not a number passes this check. A rejected case shows error box "T89", keeps the
    // editor open and writes no file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageHarness h;
        h.page.editor().cmdVelmora_NeuClick();
        Fill(h.view, c.server, c.port, c.user, c.localPort, true);
        h.page.editor().cmdVelmora_SaveClick();
        EXPECT_EQ(h.page.accounts().size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(StateOf(h.view), c.accepted ? kBrowsing : kEditing);
        if (!c.accepted) {
            ASSERT_EQ(h.dialogs.shown.size(), 1u);
            EXPECT_EQ(h.dialogs.shown[0].kind, BoxKind::Error);
            EXPECT_EQ(h.dialogs.shown[0].text, "T89");
            EXPECT_FALSE(std::filesystem::exists(h.file()));
        }
    }
}

// The outcomes of a save that passed the check, for new and edited accounts.
TEST(GatewayEditor, SaveOutcomes) {
    const struct {
        const char* name;
        bool editFirst;    // edit stored account 1 (else add a new account)
        bool firstActive;  // stored account 1 starts active (local port 3501)
        bool tick;         // the active box when saving
        std::string localPort;
        bool portFails;  // the listen fails
        int startsAfter, stopsAfter;
        bool activeAfter;
        int logLines;
    } cases[] = {
        {"new, valid, port free", false, false, true, "3502", false, 1, 0, true, 0},
        {"new, port of an active account", false, true, true, "3501", false, 0, 0, false, 0},
        {"new, not ticked", false, false, false, "3502", false, 0, 0, false, 0},
        {"edited active, stays ticked", true, true, true, "3501", false, 2, 1, true, 0},
        {"edited active, unticked", true, true, false, "3501", false, 1, 1, false, 0},
        {"edited inactive, ticked", true, false, true, "3501", false, 1, 0, true, 0},
        {"edited, negative local port", true, true, true, "-4", false, 1, 1, false, 0},
        {"new, listen fails", false, false, true, "3502", true, 1, 0, false, 4},
    };
    // Starts and stops include those made at load. E.g. "edited active, stays ticked" starts once
    // at load, then the save stops and starts it again, giving 2 and 1. In "edited, negative local
    // port" the save stops it but does not start it again, giving 1 and 1. In "new, port of an
    // active account" the new gateway is never started, because 3501 is held by the active account
    // 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageHarness h;
        if (c.portFails)
            h.gateways.failingPorts = {{3502, "Address in use"}};
        h.writeFile(Section({Stored(1, "a", "u", 3501, c.firstActive)}));
        h.load();
        if (c.editFirst) {
            h.view.selectRow(0);
            h.page.editor().cmdVelmora_EditClick();
            Fill(h.view, "a", "25", "u", c.localPort, c.tick);
        } else {
            h.page.editor().cmdVelmora_NeuClick();
            Fill(h.view, "b", "25", "v", c.localPort, c.tick);
        }
        h.page.editor().cmdVelmora_SaveClick();

        // The single stored account is index 0, so a new account lands at index 1.
        const std::size_t index = c.editFirst ? 0 : 1;
        const auto& made = h.gateways.made[index];
        EXPECT_EQ(made.starts, c.startsAfter);
        EXPECT_EQ(made.stops, c.stopsAfter);
        EXPECT_EQ(made.listening, c.activeAfter);
        EXPECT_EQ(h.account(index).Active, c.activeAfter);
        EXPECT_EQ(h.view.rows[index].picture,
                  c.activeAfter ? kGatewayActivePicture : kGatewayInactivePicture);
        EXPECT_EQ(h.stored(std::to_string(index + 1) + "Active"), c.activeAfter ? "1" : "0");
        EXPECT_EQ(h.log.lines.size(), static_cast<std::size_t>(c.logLines));
        EXPECT_TRUE(h.dialogs.shown.empty()) << "no box on save";
        EXPECT_EQ(StateOf(h.view), kBrowsing);
        EXPECT_EQ(h.view.selected, -1);
        EXPECT_EQ(h.view.text(C::edtSMTPServer), "");
    }
}

TEST(GatewayEditor, SavedValuesAsTyped) {
    PageHarness h;
    h.writeFile(Section({Stored(1, "a", "u", 3601, false), Stored(2, "b", "u", 3602, false),
                         Stored(3, "c", "u", 3603, false)}));
    h.load();
    h.page.editor().cmdVelmora_NeuClick();
    // The port "abc" is saved as 25. The local port "abc" falls back to the row index plus 25, so
    // the new fourth row gets 3 + 25 = 28.
    Fill(h.view, "  padded.example ", "abc", "user", "abc", false);
    h.view.setText(C::edtSMTPPasswort, "pw");
    h.view.setLoginItem(1);
    h.view.setChecked(C::cbVelmora_HELO, true);
    h.page.editor().cmdVelmora_SaveClick();
    const GatewayAccount& added = h.account(3);
    EXPECT_EQ(added.Server, "  padded.example ") << "kept with its blanks";
    EXPECT_EQ(added.Port, 25);
    EXPECT_EQ(added.LocalPort, 28) << "index 3 + 25";
    EXPECT_EQ(added.Login, TLoginType::lLogin);
    EXPECT_TRUE(added.UseEHLO);
    EXPECT_EQ(h.view.rows[3], (GatewayRow{"  padded.example ", "user", "25", "28", kGatewayInactivePicture}));
    // The password is stored scrambled, not as typed.
    EXPECT_EQ(h.stored("4Password"), h.scrambled("pw"));

    h.view.selectRow(2);
    h.page.editor().cmdVelmora_EditClick();
    h.view.setText(C::edtProgrammPort, "abc");
    h.page.editor().cmdVelmora_SaveClick();
    // The edited account sits in the third row, so its fallback local port is 2 + 25 = 27.
    EXPECT_EQ(h.account(2).LocalPort, 27) << "an edited account in the third row";
    EXPECT_EQ(h.account(2).Name, "acc3") << "keeps its identifier";
}

// The harness clock does not change between the two adds, so both accounts get the same name, yet
// the second is still saved under its own number as "2Server".
TEST(GatewayEditor, TwoAddsInOneSecondBothStay) {
    PageHarness h;
    for (const char* server : {"a", "b"}) {
        h.page.editor().cmdVelmora_NeuClick();
        Fill(h.view, server, "25", "u", server == std::string("a") ? "3701" : "3702", true);
        h.page.editor().cmdVelmora_SaveClick();
    }
    ASSERT_EQ(h.page.accounts().size(), 2u);
    EXPECT_EQ(h.account(0).Name, h.account(1).Name);
    EXPECT_EQ(h.stored("2Server"), "b");
}

// Cancel on a new account adds no row and no gateway, and moves focus back to the list. Cancel on
// an edit shows the selected account again, stops nothing and leaves the file byte for byte the
// same.
TEST(GatewayEditor, CancelLeavesEverythingAsItWas) {
    PageHarness h;
    h.writeFile(Section({Stored(1, "a", "u", 3801, true)}));
    h.load();
    const std::string before = h.fileText();

    h.page.editor().cmdVelmora_NeuClick();
    Fill(h.view, "x", "25", "y", "3802", true);
    h.page.editor().cmdVelmora_AbbrechenClick();
    EXPECT_EQ(h.view.rows.size(), 1u);
    EXPECT_EQ(h.gateways.made.size(), 1u);
    EXPECT_EQ(h.view.text(C::edtSMTPServer), "");
    EXPECT_EQ(StateOf(h.view), kBrowsing);
    EXPECT_EQ(h.view.focus, C::Velmora_ListView);

    h.view.selectRow(0);
    h.page.editor().cmdVelmora_EditClick();
    h.view.setText(C::edtSMTPServer, "changed");
    h.page.editor().cmdVelmora_AbbrechenClick();
    EXPECT_EQ(h.view.text(C::edtSMTPServer), "a") << "the still selected account is shown again";
    EXPECT_EQ(h.account(0).Server, "a");
    EXPECT_EQ(h.gateways.made[0].stops, 0);
    EXPECT_EQ(h.fileText(), before);
}

// Remove with nothing selected only beeps. With a row selected it asks in box "T20"/"T88" with No
// as the default, and only Yes removes anything.
TEST(GatewayEditor, Remove) {
    const struct {
        const char* name;
        BoxButton answer;
        std::size_t left;
    } cases[] = {{"confirmed", BoxButton::Yes, 1}, {"refused", BoxButton::No, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageHarness h;
        h.writeFile(Section({Stored(1, "a", "u", 3901, true), Stored(2, "b", "u", 3902, true)}));
        h.load();
        h.page.editor().cmdVelmora_LoeschenClick();
        EXPECT_EQ(h.dialogs.beeps, 1) << "nothing selected";

        h.view.selectRow(0);
        h.dialogs.answers = {c.answer};
        h.page.editor().cmdVelmora_LoeschenClick();
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, "T20");
        EXPECT_EQ(h.dialogs.shown[0].text, "T88");
        EXPECT_EQ(h.dialogs.shown[0].defaultButton, BoxButton::No);
        EXPECT_EQ(h.page.accounts().size(), c.left);
        EXPECT_EQ(h.view.rows.size(), c.left);
        // A removed account's gateway is destroyed, which the fake records as freed.
        EXPECT_EQ(h.gateways.made[0].freed, c.answer == BoxButton::Yes);
        if (c.answer == BoxButton::Yes) {
            EXPECT_EQ(h.account(0).Server, "b");
            EXPECT_EQ(h.view.selected, 0) << "the first row is selected";
            EXPECT_EQ(h.view.text(C::edtSMTPServer), "") << "but the editor is empty";
            // Accounts after the removed one are renumbered, so "b" moves from key 2Server to
            // 1Server and no 2Server key remains.
            EXPECT_EQ(h.stored("1Server"), "b");
            EXPECT_FALSE(h.stored("2Server"));
        }
    }
}

TEST(GatewayEditor, RemovingTheLastAccountLeavesNoAccountKeys) {
    PageHarness h;
    h.writeFile(Section({Stored(1, "a", "u", 4001, true)}));
    h.load();
    h.view.selectRow(0);
    h.dialogs.answers = {BoxButton::Yes};
    h.page.editor().cmdVelmora_LoeschenClick();
    EXPECT_TRUE(h.view.rows.empty());
    EXPECT_EQ(h.view.selected, -1);
    // Removing the only account leaves none of its numbered keys behind.
    for (const char* key : {"1Name", "1Server", "1Username", "1Password", "1Active"})
        EXPECT_FALSE(h.stored(key)) << key;
}

// A save whose write fails still ends the editing, so pressing Save again cannot add the account twice.
TEST(GatewayEditor, FailedWriteStillEndsTheEditing) {
    // The path points into a folder that does not exist, so writing the file throws
    // ProfileWriteError.
    PageHarness h("no-such-folder/Korvane.ini");
    h.page.editor().cmdVelmora_NeuClick();
    Fill(h.view, "a", "25", "u", "4101", true);
    EXPECT_THROW(h.page.editor().cmdVelmora_SaveClick(), ProfileWriteError);
    EXPECT_EQ(StateOf(h.view), kBrowsing);
    // The row and its active picture are already in place when the write throws, and the editor is
    // closed.
    EXPECT_EQ(h.view.rows, (std::vector<GatewayRow>{{"a", "u", "25", "4101", kGatewayActivePicture}}));
    // Save clicked again while browsing adds no second account.
    h.page.editor().cmdVelmora_SaveClick();
    EXPECT_EQ(h.page.accounts().size(), 1u) << "a save outside the editor adds nothing";
}

}  // namespace
}  // namespace korvane
