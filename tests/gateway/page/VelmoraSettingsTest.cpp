// Loading the gateway section at start-up into gateways, lists and switches, and saving it back.
#include <gtest/gtest.h>

#include "PageHarness.h"

namespace korvane {
namespace {

using test::PageHarness;
using test::Section;
using C = PageControl;

// Builds one account group, its lines joined by CR LF and without a trailing line end. It leaves
// out Port, Password and Login, so the read's defaults apply to them.
std::string Account(int n, const std::string& server, int localPort, bool active = true) {
    const std::string k = std::to_string(n);
    return k + "Name=acc" + k + "\r\n" + k + "Server=" + server + "\r\n" + k + "Username=user" + k + "\r\n" +
           k + "LocalPort=" + std::to_string(localPort) + "\r\n" + k + "Active=" + (active ? "1" : "0");
}

TEST(VelmoraLaden, StartsEveryValidActiveAccountAndListsAll) {
    PageHarness h;
    // Account 2 is stored inactive, account 3 has no server and account 4 has port -1. Only
    // account 1 may start, but every group still gets a row.
    h.writeFile(Section({Account(1, "a.example", 2601), Account(2, "b.example", 2602, false),
                         Account(3, "", 2603), "3Username=x", Account(4, "d.example", 2604), "4Port=-1"}));
    h.load();
    ASSERT_EQ(h.page.accounts().size(), 4u);
    const bool expectedActive[] = {true, false, false, false};
    const int expectedStarts[] = {1, 0, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Accounts 3 and 4 were stored with Active=1 but end inactive and are never started.
        EXPECT_EQ(h.account(i).Active, expectedActive[i]);
        EXPECT_EQ(h.gateways.made[i].starts, expectedStarts[i]);
        EXPECT_EQ(h.view.rows[i].picture,
                  expectedActive[i] ? kGatewayActivePicture : kGatewayInactivePicture);
    }
    // The port column shows "25", the default for a group without a Port key.
    EXPECT_EQ(h.view.rows[0], (GatewayRow{"a.example", "user1", "25", "2601", kGatewayActivePicture}));
    // The two invalid accounts raise no dialog.
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(h.language.statusCaptions, std::vector<int>{1});
    // Messages are pumped at least once per account, four accounts here.
    EXPECT_GE(h.pump.calls, 4) << "messages run at every account";
}

TEST(VelmoraLaden, SharedLocalPortGoesToTheFirstActiveAccount) {
    // Both accounts ask for local port 2700, so only one of them may end up active. The second
    // takes the port only when the first fails to listen, and then it starts once.
    const struct {
        const char* name;
        std::map<int, std::string> failingOnce;
        bool firstActive, secondActive;
        int secondStarts;
    } cases[] = {
        {"the first listens", {}, true, false, 0},
        {"the first fails to listen: the second takes the port", {{2700, "in use"}}, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageHarness h;
        h.gateways.failingOnce = c.failingOnce;
        h.writeFile(Section({Account(1, "a", 2700), Account(2, "b", 2700)}));
        h.load();
        EXPECT_EQ(h.account(0).Active, c.firstActive);
        EXPECT_EQ(h.account(1).Active, c.secondActive);
        EXPECT_EQ(h.gateways.made[1].starts, c.secondStarts);
    }
}

TEST(VelmoraLaden, ListenFailureIsLoggedShownAndStoredInactive) {
    PageHarness h;
    // Only port 2801 fails, so only acc1 should be reported.
    h.gateways.failingPorts = {{2801, "Address in use"}};
    h.writeFile(Section({Account(1, "a", 2801), Account(2, "b", 2802)}));
    h.load();
    // The failure is written to the log between two "-----" lines, with the reason on its own
    // line. The log is trimmed once, with 3000.
    EXPECT_EQ(h.log.lines, (std::vector<std::string>{"raw:-----", "raw:Account: acc1; Listen failed. Reason:",
                                                     "raw:Address in use", "raw:-----"}));
    EXPECT_EQ(h.log.trims, std::vector<std::size_t>{3000});
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "Velmora");
    // The text must match exactly, including the double space before the quote and the two bare
    // CRs.
    EXPECT_EQ(h.dialogs.shown[0].text, "Error initializing Account  \"acc1\":\r\rAddress in use");
    EXPECT_EQ(h.dialogs.shown[0].buttons, std::vector<BoxButton>{BoxButton::Ok});
    EXPECT_EQ(h.view.rows[0].picture, kGatewayInactivePicture);
    EXPECT_TRUE(h.account(1).Active) << "the load goes on with the next account";

    // Saving after the failure stores account 1 as inactive, so the failed account does not start
    // at the next load.
    h.page.velmoraSpeichern();
    EXPECT_EQ(h.stored("1Active"), "0");
    EXPECT_EQ(h.stored("2Active"), "1");
}

TEST(VelmoraLaden, PatternsSwitchesAndTheirControls) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        // IPConfig enables the address edit, the add button and the active caption. The delete
        // button and the list are also enabled only when patterns exist. The localhost box is
        // enabled only when the list is off, and the label stays enabled in every case.
        bool ipConfig, localhostEnabled, delEnabled, lblEnabled;
    } cases[] = {
        {"list on with patterns", {"IPConfig=1", "IP1=10.X", "IP2=1.2.3.4"}, true, false, true, true},
        {"list on without patterns", {"IPConfig=1"}, true, false, false, true},
        {"list off: the label stays as the window was made", {"IP1=10.X"}, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageHarness h;
        h.writeFile(Section(c.lines));
        h.load();
        EXPECT_EQ(h.filter.IPConfig, c.ipConfig);
        EXPECT_EQ(h.view.checked(C::CheckBoxIPConfig), c.ipConfig);
        EXPECT_EQ(h.view.enabled(C::CheckBoxLocalhost), c.localhostEnabled);
        EXPECT_EQ(h.view.enabled(C::CEditIPAddr1), c.ipConfig);
        EXPECT_EQ(h.view.enabled(C::cmdAddIP), c.ipConfig);
        EXPECT_EQ(h.view.enabled(C::cmdDelIP), c.delEnabled);
        EXPECT_EQ(h.view.enabled(C::ListViewIP), c.delEnabled);
        EXPECT_EQ(h.view.enabled(C::lblIP), c.lblEnabled);
        EXPECT_EQ(h.view.captionActive, c.ipConfig);
        // The view shows exactly the patterns the filter holds.
        EXPECT_EQ(h.view.patterns, h.filter.patterns);
    }
}

TEST(VelmoraLaden, SwitchesReachFlagsAndBoxes) {
    PageHarness h;
    // OnlyLocalhost is missing from the file, so it loads as true into both the filter and its
    // box.
    h.writeFile(Section({"UseProtocol=1", "LogTime=1", "LogDate=0"}));
    h.load();
    EXPECT_TRUE(h.filter.OnlyLocalhost) << "missing: only this machine";
    EXPECT_TRUE(h.view.checked(C::CheckBoxLocalhost));
    EXPECT_TRUE(h.state.UseProtocol && h.view.checked(C::CheckBoxProtokoll));
    EXPECT_TRUE(h.state.LogTime && h.view.checked(C::CheckBoxLogTime));
    EXPECT_FALSE(h.state.LogDate || h.view.checked(C::CheckBoxLogDate));
}

TEST(VelmoraLaden, NothingIsWrittenWhileLoading) {
    PageHarness h;
    const std::string before = Section({"1Server=a", "3Server=c", "OnlyLocalhost=1"});
    h.writeFile(before);
    // Loading is already set before these calls, so the load, the save and the protocol box's
    // handler must all leave the file byte-identical.
    h.state.Loading = true;
    h.page.velmoraLaden();
    h.page.velmoraSpeichern();
    h.page.securityGroup().CheckBoxProtokollClick();
    EXPECT_EQ(h.fileText(), before);
}

TEST(VelmoraLaden, TimerTicksDuringTheLoadSeeAWholeList) {
    PageHarness h;
    h.writeFile(Section({Account(1, "a", 2901), Account(2, "b", 2902)}));
    std::vector<std::size_t> seen;
    // Each pump tick checks that every account already in the list has its server set.
    h.pump.action = [&] {
        for (std::size_t i = 0; i < h.page.accounts().size(); ++i)
            EXPECT_EQ(h.account(i).Server, i == 0 ? "a" : "b");
        seen.push_back(h.page.accounts().size());
    };
    h.load();
    // Two accounts give two ticks, which see list sizes 0 and 1. The pump therefore runs before
    // each account joins the list, never after a partial one.
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1}));
}

// The log switches' handlers save through the seam: a failed write is shown, naming the file, and never
// thrown through the window's event handling.
TEST(VelmoraSpeichern, FailedWriteIsShownNamingTheFile) {
    // The settings file lies in a folder that does not exist, so the write fails.
    PageHarness h("no-such-folder/Korvane.ini");
    h.page.velmoraSpeichern();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_NE(h.dialogs.shown[0].text.find("no-such-folder/Korvane.ini"), std::string::npos)
        << h.dialogs.shown[0].text;
    // The settings call itself throws ProfileWriteError. The dialog above therefore shows that
    // velmoraSpeichern catches the error and reports it.
    EXPECT_THROW(h.page.settings().Velmora_Speichern(), ProfileWriteError);
}

TEST(VelmoraSpeichern, KeepsOtherSectionsAndWritesOnlyScrambledPasswords) {
    PageHarness h;
    // A section in front of the gateway section checks that the save keeps other sections.
    h.writeFile("[Timer]\r\nInterval=300\r\n" + Section({Account(1, "a", 3101)}));
    h.load();
    // The password is changed on the loaded account in place, before the save.
    h.page.accounts().at(0).account().Password = "Sehr geheim";
    h.page.velmoraSpeichern();
    EXPECT_EQ(h.stored("1Password"), h.scrambled("Sehr geheim"));
    EXPECT_EQ(h.fileText().find("Sehr geheim"), std::string::npos);
    // The unrelated [Timer] value survives the rewrite.
    EXPECT_EQ(ProfileFile(h.file()).Read().Value("Timer", "Interval"), "300");
    // The file had no OnlyLocalhost key; it loaded as true and is now written down as 1.
    EXPECT_EQ(h.stored("OnlyLocalhost"), "1");
}

}  // namespace
}  // namespace korvane
