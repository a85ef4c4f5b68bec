// Taking the other product's accounts over through the gateway account editor.
#include <gtest/gtest.h>

#include "PageHarness.h"
#include "VelmoraImport.h"

namespace korvane {
namespace {

using test::PageHarness;
using test::Section;
using C = PageControl;

// Ticks the boxes the test asks for, or cancels; records what it offered.
class FakeImportDialog final : public ImportDialog {
public:
    // Records each pair of roots offered and returns the preset answer. The default ticks both
    // roots, and nullopt acts as a cancelled dialog.
    std::optional<ImportChoice> choose(bool currentUser, bool localMachine) override {
        offers.push_back({currentUser, localMachine});
        return answer;
    }
    std::optional<ImportChoice> answer = ImportChoice{true, true};
    std::vector<std::pair<bool, bool>> offers;
};

// Adds the dialog and the VelmoraImport under test to the page harness. The folder callback always
// returns "/start/here", which the tests check as the folder of the file request.
struct ImportHarness : PageHarness {
    FakeImportDialog dialog;
    // The dialog is declared before import, so it already exists when import is built from
    // references to it and to the page.
    VelmoraImport import{page, dialog, [] { return std::string("/start/here"); }};

    // Loads the stored section, then imports the given export file through the Import button's handler.
    void run(const std::string& stored, const std::string& exported) {
        // writeFile sets the stored section and load reads it into the page, so the import starts
        // from those accounts.
        writeFile(stored);
        load();
        // The file dialog will answer with this export, with the REGEDIT4 header put in front of
        // it.
        dialogs.fileAnswer = dir.write("velmora.reg", "REGEDIT4\r\n" + exported).string();
        import.cmdVelmora_ImportClick();
    }

    // Lists the view's rows as "server/username", the pair that the import matches accounts by.
    std::vector<std::string> servers() const {
        std::vector<std::string> out;
        for (const auto& row : view.rows)
            out.push_back(row.server + "/" + row.username);
        return out;
    }
    // Counts the boxes whose text is T129; an import that runs to its end shows it once.
    int warnings() const {
        int count = 0;
        for (const auto& box : dialogs.shown)
            count += box.text == "T129" ? 1 : 0;
        return count;
    }
};

const std::string kUser = "[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora]\r\n";
const std::string kMachine = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrakin Software\\Velmora]\r\n";

// Builds account n with the name "theirs" followed by n, the given server and user, port 587 and
// local port 5000 + n, so account 1 gets 5001. Any further values are appended from more.
std::string Exported(int n, const std::string& server, const std::string& user,
                     const std::string& more = "") {
    const std::string k = "\"" + std::to_string(n);
    return k + "Name\"=\"theirs" + std::to_string(n) + "\"\r\n" + k + "Server\"=\"" + server + "\"\r\n" + k +
           "Username\"=\"" + user + "\"\r\n" + k + "Port\"=\"587\"\r\n" + k + "LocalPort\"=\"" +
           std::to_string(5000 + n) + "\"\r\n" + more;
}

// A stored account named "mine" with local port 4444, set active, written in the page's own
// section format.
std::string StoredAccount(const std::string& server, const std::string& user, const std::string& password,
                          const std::string& login) {
    return "1Name=mine\r\n1Server=" + server + "\r\n1Username=" + user + "\r\n1Password=" + password +
           "\r\n1LocalPort=4444\r\n1Active=1\r\n1Login=" + login;
}

// Accounts are read from 1 upward until a number has no settings, so account 4, after the gap at
// 3, is never read. Only the user root holds the key, so the dialog offers only that root.
TEST(VelmoraImport, AccountsUpToTheFirstGap) {
    ImportHarness h;
    h.run("", kUser + Exported(1, "a.example", "u1") + Exported(2, "b.example", "u2") +
                  Exported(4, "d.example", "u4"));
    EXPECT_EQ(h.servers(), (std::vector<std::string>{"a.example/u1", "b.example/u2"}));
    EXPECT_EQ(h.dialog.offers, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(h.warnings(), 1);
    const GatewayAccount& a = h.account(0);
    EXPECT_EQ(a.Port, 587);
    EXPECT_EQ(a.LocalPort, 5001);
    EXPECT_FALSE(a.Active) << "imported accounts are inactive";
    EXPECT_EQ(a.Password, "");
    // The file's name "theirs1" is not kept; the account gets the identifier the editor gives its
    // first slot.
    EXPECT_EQ(a.Name, GatewayIdentifier(0)) << "a new account gets the editor's identifier";
    EXPECT_EQ(h.stored("2Server"), "b.example");
    EXPECT_EQ(h.stored("2Active"), "0");
    ASSERT_EQ(h.dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(h.dialogs.fileRequests[0].folder, "/start/here");
    EXPECT_EQ(h.dialogs.fileRequests[0].title, "T126");
}

// A stored account matches only when server and user name are equal, case included. A match is
// updated in place and becomes inactive. Any other case adds a second account without a password,
// and the stored one stays active.
TEST(VelmoraImport, AnExistingAccountIsUpdatedAndKeepsItsPassword) {
    const struct {
        const char* name;
        std::string server, user;
        bool updated;
    } cases[] = {
        {"same server and user name", "smtp.example", "alice", true},
        {"user name in other case", "smtp.example", "Alice", false},
        {"server in other case", "SMTP.example", "alice", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportHarness h;
        const PasswordScrambler scrambler{test::kPageTestMachine};
        // The stored password is scrambled with the test machine's key, as the page itself saves
        // it.
        h.run(Section({StoredAccount("smtp.example", "alice", scrambler.Scramble("working pw", kScramble),
                                     "lCramMD5")}),
              kUser + Exported(1, c.server, c.user, "\"1UseEHLO\"=\"1\"\r\n"));
        ASSERT_EQ(h.page.accounts().size(), c.updated ? 1u : 2u);
        const GatewayAccount& a = h.account(0);
        EXPECT_EQ(a.Active, !c.updated);
        if (c.updated) {
            EXPECT_EQ(a.Name, "mine") << "keeps its identifier";
            EXPECT_EQ(a.Password, "working pw");
            EXPECT_EQ(a.LocalPort, 5001);
            EXPECT_TRUE(a.UseEHLO);
            // The file gives no login method, so the account keeps the lCramMD5 it had.
            EXPECT_EQ(a.Login, TLoginType::lCramMD5) << "no method given: the account keeps its own";
            // gateways.made[0] is the stored account's listener; marking the account inactive
            // stops it exactly once.
            EXPECT_EQ(h.gateways.made[0].stops, 1) << "its listener stopped, as it is inactive now";
            EXPECT_EQ(h.stored("1Password"), scrambler.Scramble("working pw", kScramble));
        } else {
            EXPECT_EQ(h.account(1).Password, "");
        }
    }
}

// Both roots are read with the user's first. The machine's account 1 has the same server and user,
// so it edits that account and its lLogin replaces lCramMD5.
TEST(VelmoraImport, BothRootsCurrentUserFirst) {
    ImportHarness h;
    h.run("", kMachine + Exported(1, "s", "u", "\"1Login\"=\"lLogin\"\r\n") + kUser +
                  Exported(1, "s", "u", "\"1Login\"=\"lCramMD5\"\r\n"));
    EXPECT_EQ(h.dialog.offers, (std::vector<std::pair<bool, bool>>{{true, true}}));
    ASSERT_EQ(h.page.accounts().size(), 1u) << "the machine's copy edits the user's";
    EXPECT_EQ(h.account(0).Login, TLoginType::lLogin);
    EXPECT_EQ(h.warnings(), 1);
}

// Login names must match exactly, case included, or the default lPlain is taken. A flag is set
// only by exactly "1".
TEST(VelmoraImport, ValuesAsTheEditorTakesThem) {
    const struct {
        const char* name;
        std::string more;
        TLoginType login;
        bool useEhlo, enterPassword;
    } cases[] = {
        {"login by name", "\"1Login\"=\"lLogin\"\r\n\"1UseEHLO\"=\"1\"\r\n\"1EnterPassword\"=\"1\"\r\n",
         TLoginType::lLogin, true, true},
        {"a name in other case gives the default", "\"1Login\"=\"LLOGIN\"\r\n", TLoginType::lPlain, false,
         false},
        {"no name gives the default", "\"1Login\"=\"\"\r\n", TLoginType::lPlain, false, false},
        {"only exactly 1 ticks", "\"1UseEHLO\"=\"true\"\r\n\"1EnterPassword\"=\"01\"\r\n", TLoginType::lPlain,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportHarness h;
        h.run("", kUser + Exported(1, "s", "u", c.more));
        ASSERT_EQ(h.page.accounts().size(), 1u);
        EXPECT_EQ(h.account(0).Login, c.login);
        EXPECT_EQ(h.account(0).UseEHLO, c.useEhlo);
        EXPECT_EQ(h.account(0).EnterPassword, c.enterPassword);
    }
}

// Account 1 has no Port, so the editor refuses it with the T89 box, yet account 2 is still
// imported and the single warning follows.
TEST(VelmoraImport, AnAccountWithoutPortIsRefusedAndTheImportGoesOn) {
    ImportHarness h;
    h.run("",
          kUser +
              "\"1Name\"=\"x\"\r\n\"1Server\"=\"a\"\r\n\"1Username\"=\"u\"\r\n\"1LocalPort\"=\"5001\"\r\n" +
              Exported(2, "b", "u2"));
    EXPECT_EQ(h.servers(), std::vector<std::string>{"b/u2"});
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[0].text, "T89");
    EXPECT_EQ(h.warnings(), 1);
}

// A dword where text is expected throws out of the click handler. Accounts 1 and 2 were saved
// before it and remain, and the closing warning is never shown.
TEST(VelmoraImport, AValueThatIsNoTextStopsTheImport) {
    ImportHarness h;
    EXPECT_THROW(h.run("", kUser + Exported(1, "a", "u1") + Exported(2, "b", "u2") +
                               "\"3Name\"=\"c\"\r\n\"3Server\"=\"c\"\r\n\"3Username\"=\"u3\"\r\n"
                               "\"3Port\"=dword:00000019\r\n"),
                 RegistryTypeError);
    EXPECT_EQ(h.servers(), (std::vector<std::string>{"a/u1", "b/u2"})) << "what was saved before stays";
    EXPECT_EQ(h.stored("2Server"), "b");
    EXPECT_EQ(h.warnings(), 0);
}

// No file, a cancelled dialog or nothing ticked leave the view and the stored section untouched
// and show no box. Without a file, the root dialog is never offered.
TEST(VelmoraImport, NothingHappensWithoutAChoice) {
    const struct {
        const char* name;
        std::optional<std::string> file;
        std::optional<ImportChoice> answer;
        std::size_t offers;
    } cases[] = {
        {"no file chosen", std::nullopt, ImportChoice{true, true}, 0},
        {"dialog cancelled", "velmora.reg", std::nullopt, 1},
        {"nothing ticked", "velmora.reg", ImportChoice{false, false}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportHarness h;
        h.writeFile("");
        const std::string path =
            h.dir.write("velmora.reg", "REGEDIT4\r\n" + kUser + Exported(1, "a", "u")).string();
        // When fileAnswer is left unset, the file dialog gives no file.
        if (c.file)
            h.dialogs.fileAnswer = path;
        h.dialog.answer = c.answer;
        h.import.cmdVelmora_ImportClick();
        EXPECT_EQ(h.dialog.offers.size(), c.offers);
        EXPECT_TRUE(h.view.rows.empty());
        EXPECT_TRUE(h.dialogs.shown.empty()) << "no warning";
        EXPECT_EQ(h.fileText(), "");
    }
}

// The parse error leaves the click handler before any roots are offered, and nothing reaches the
// view.
TEST(VelmoraImport, AFileThatIsNoExportImportsNothing) {
    ImportHarness h;
    h.dialogs.fileAnswer = h.dir.write("notes.reg", "just some text\n").string();
    EXPECT_THROW(h.import.cmdVelmora_ImportClick(), RegistryFormatError);
    EXPECT_TRUE(h.dialog.offers.empty());
    EXPECT_TRUE(h.view.rows.empty());
}

}  // namespace
}  // namespace korvane
