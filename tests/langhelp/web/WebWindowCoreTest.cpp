/*
 * Drives WebWindowCore with a view and a browser that only record plain values, the fake web, and
 * a real Lang and settings file in a temporary folder. Each step of activation, navigation and
 * pack download can then be read back as values. Because the browser never loads anything, tests
 * set browser.location by hand to stand for the page on show, and call the core's handlers
 * themselves. Text checks rely on what the built english and swiss packs contain.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "FakeHttpClient.h"
#include "ProfileFile.h"
#include "RecordingLanguage.h"
#include "TempDir.h"
#include "TestPacks.h"
#include "WebWindowCore.h"
#include "WebWindowTestParts.h"

namespace korvane {
namespace {

using test::FakeWeb;
using test::TempDir;

constexpr const char* kHost = "www.korvane.test";
const std::string kSiteBase = std::string("http://") + kHost + "/download/";

// The window's controls as plain values.
class FakeView final : public WebWindowView {
public:
    void setCaption(const std::string& text) override { caption = text; }
    void setCloseButtonCaption(const std::string& text) override { closeCaption = text; }
    void showProgressText(const std::string& text, bool enabled) override {
        progressText = text;
        progressTextEnabled = enabled;
        events.push_back("text " + text);
    }
    // A new bar starts at position 0 and is enabled; its visibility is a separate field that tests
    // set.
    void startProgressBar(std::int64_t maximum) override {
        barEnabled = true;
        barMaximum = maximum;
        barPosition = 0;
    }
    void setProgressPosition(std::int64_t position) override { barPosition = position; }
    void stopProgress() override {
        progressTextEnabled = false;
        barEnabled = false;
        events.push_back("stop");
    }
    bool progressBarVisible() override { return barVisible; }
    void setButton2Visible(bool visible) override { button2Visible = visible; }
    void hideWaitingPanel() override { waitingPanelShown = false; }
    WindowGeometry geometry() override { return geometryNow; }
    void setGeometry(const WindowGeometry& g) override { geometryNow = g; }
    void detachFromOwner() override { ++detaches; }
    // A set look, so the page addresses are predictable; Address writes exactly these values.
    WindowLook look() override {
        return {0xFFFFFF, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x808080, "MS Sans Serif", 8};
    }
    void endModal(int result) override { modalResults.push_back(result); }

    std::string caption = "Web";
    std::string closeCaption = "Schliessen";
    std::string progressText = "0/0 Byte";
    bool progressTextEnabled = false;
    bool barEnabled = false;
    std::int64_t barMaximum = 0;
    std::int64_t barPosition = 0;
    bool barVisible = true;
    bool button2Visible = false;
    bool waitingPanelShown = true;
    // The order is width, height, top, left. When only a stored width of 640 and a top of 30 are
    // applied, the result is {640, 310, 30, 200}.
    WindowGeometry geometryNow{454, 310, 100, 200};
    int detaches = 0;
    std::vector<int> modalResults;
    std::vector<std::string> events;
};

// navigate only records the address and moves the location; no event is ever raised, so tests call
// the core's handlers themselves.
class FakeBrowser final : public BrowserView {
public:
    void setEvents(Events e) override { events = std::move(e); }
    void navigate(const std::string& address) override {
        navigations.push_back(address);
        location = address;
    }
    std::string locationUrl() override { return location; }

    Events events;
    std::vector<std::string> navigations;
    std::string location;
};

class WebWindow : public testing::Test {
protected:
    WebWindow() {
        state.WebPage = "language";
        lang.AppProductName = "Korvane";
    }

    WebWindowParts parts() {
        return test::MakeWebWindowParts(lang, language, dialogs, pump, state, {kHost, "korvane.test"},
                                        folder / "Korvane.ini", [this] { return web.makeClient(); });
    }

    // Follows a pack link as the browser would report it.
    bool click(const std::string& file) { return core.BeforeNavigate(kSiteBase + file + "?IsLangFile=true"); }

    TempDir folder;
    RecordingMessagePump pump;
    Lang lang{folder.path(), pump};
    test::RecordingLanguage language{lang};
    FakeDialogs dialogs;
    WebState state;
    FakeWeb web;
    FakeView view;
    FakeBrowser browser;
    // Declared last, so every part it refers to is built before it and destroyed after it.
    WebWindowCore core{view, browser, parts()};
};

// The full page address for FakeView's look. The code is DE while no pack is in force, and EN once
// the english pack is downloaded.
std::string Address(const std::string& page, const std::string& code) {
    return std::string("http://") + kHost + "/download/additional/" + page + ".php?Lang=" + code +
           "&App=Korvane&clWindow=%23FFFFFF&clWindowText=%23000000&clBtnFace=%23D4D0C8&clBtnHighlight=%"
           "23FFFFFF"
           "&clBtnShadow=%23808080&clBtnText=%23000000&winFont=MS+Sans+Serif&winFontSize=8&Version=1_2_0_2"
           "&Sprache=" +
           code;
}

// A page is loaded on activation while the browser shows nothing yet, an error page, or an address
// off the site. The host is compared without regard to case.
TEST_F(WebWindow, TheFirstActivationLoadsThePageAndLaterOnesOnlyWhileNoSitePageIsShown) {
    core.FormActivate();
    EXPECT_EQ(browser.navigations, std::vector<std::string>{Address("language", "DE")});
    EXPECT_EQ(view.detaches, 0);  // only the help window leaves its owner
    core.FormActivate();          // the page is there: nothing again
    EXPECT_EQ(browser.navigations.size(), 1u);

    browser.location = "about:neterror";  // the page failed: the next activation tries again
    core.FormActivate();
    EXPECT_EQ(browser.navigations.size(), 2u);
    browser.location = "HTTP://WWW.KORVANE.TEST/other.php";  // any page of the site counts, in any case
    core.FormActivate();
    EXPECT_EQ(browser.navigations.size(), 2u);
}

// Only the help page detaches the window from its owner and takes its stored geometry, and only on
// the activation that loads the page; entries that are not stored keep the current values.
TEST_F(WebWindow, TheHelpWindowTakesItsStoredSizeAndPlaceOnceAndStoresThemOnEachDeactivation) {
    state.WebPage = "help";
    ProfileFile settings(folder / "Korvane.ini");
    settings.WriteInteger("Help", "Width", 640);
    settings.WriteInteger("Help", "Top", 30);
    core.FormActivate();
    EXPECT_EQ(view.detaches, 1);
    EXPECT_EQ(view.geometryNow.width, 640);
    EXPECT_EQ(view.geometryNow.height, 310);  // not stored: kept
    EXPECT_EQ(view.geometryNow.top, 30);
    EXPECT_EQ(view.geometryNow.left, 200);
    EXPECT_EQ(browser.navigations, std::vector<std::string>{Address("help", "DE")});

    view.geometryNow = {700, 500, 11, 22};
    core.FormActivate();  // page on show: the stored values are not read again
    EXPECT_EQ(view.geometryNow.width, 700);
    core.FormDeactivate();
    EXPECT_EQ(settings.ReadInteger("Help", "Width", 0), 700);
    EXPECT_EQ(settings.ReadInteger("Help", "Height", 0), 500);
    EXPECT_EQ(settings.ReadInteger("Help", "Top", 0), 11);
    EXPECT_EQ(settings.ReadInteger("Help", "Left", 0), 22);

    // Once a language window was made, the help window's place is no longer stored.
    state.WebPage = "language";
    view.geometryNow = {1, 2, 3, 4};
    core.FormDeactivate();
    EXPECT_EQ(settings.ReadInteger("Help", "Width", 0), 700);
}

// A folder in the file's place makes the write fail. The failure comes back as an Error box naming
// the file, not as an exception out of FormDeactivate.
TEST_F(WebWindow, AnUnwritableSettingsFileOnDeactivationIsShownInTheErrorBox) {
    state.WebPage = "help";
    std::filesystem::create_directory(folder / "Korvane.ini");  // a folder in the file's place
    core.FormDeactivate();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_NE(dialogs.shown[0].text.find("Korvane.ini"), std::string::npos);
}

// Plain pages, on the site or off it, go ahead (false). Refused pack links and the closing link
// are cancelled (true), and only the closing link ends the modal, with 1. None of them fetch
// anything or show a box.
TEST_F(WebWindow, NavigationsArePassedCancelledOrEndTheWindow) {
    EXPECT_FALSE(core.BeforeNavigate(kSiteBase + "page.php"));
    EXPECT_FALSE(core.BeforeNavigate("http://elsewhere.example/"));
    EXPECT_TRUE(core.BeforeNavigate(kSiteBase + "x.exe?IsLangFile=true"));
    EXPECT_TRUE(core.BeforeNavigate("http://evil.example/x.dll?IsLangFile=true"));
    EXPECT_TRUE(view.modalResults.empty());
    EXPECT_TRUE(core.BeforeNavigate(kSiteBase + "x.php?ExtractRes=true"));
    EXPECT_EQ(view.modalResults, std::vector<int>{1});
    EXPECT_TRUE(web.requested.empty());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WebWindow, DownloadsANewPackWithProgressAndSpeaksItsLanguageAfterwards) {
    // With 4096-byte pieces, the second progress text is 4096/total, right after the opening
    // 0/total.
    web.pieceSize = 4096;
    const std::string pack = test::BuiltPackBytes("english");
    web.bodies[kSiteBase + "English.dll"] = pack;
    browser.location = kSiteBase + "language.php";
    EXPECT_TRUE(click("English.dll"));

    EXPECT_EQ(test::TempDir::read(folder / "English.dll"), pack);
    EXPECT_TRUE(state.LanguageDownloaded);
    EXPECT_EQ(state.DownloadTotal, static_cast<std::int64_t>(pack.size()));
    const std::string total = std::to_string(pack.size());
    EXPECT_EQ(view.events.front(), "text 0/" + total + " Byte");
    EXPECT_EQ(view.events[1], "text 4096/" + total + " Byte");
    EXPECT_EQ(view.events.back(), "stop");
    EXPECT_EQ(view.progressText, total + "/" + total + " Byte");
    EXPECT_FALSE(view.progressTextEnabled);
    EXPECT_EQ(view.barMaximum, static_cast<std::int64_t>(pack.size()));
    EXPECT_EQ(view.barPosition, static_cast<std::int64_t>(pack.size()));

    // The new pack is not the built-in language: the box, caption and close button speak it.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, BoxKind::Information);
    EXPECT_EQ(dialogs.shown[0].text, "English.dll has been saved");
    EXPECT_EQ(view.caption, "Language pack download");
    EXPECT_EQ(view.closeCaption, "Close this window");
    // The pack is put in force only for the box and the captions. Then LangDll goes back to empty
    // and the dialogs are applied again, so both switches are recorded.
    EXPECT_EQ(language.applied, (std::vector<std::string>{"dialogs:English.dll", "dialogs:"}));
    EXPECT_EQ(lang.LangDll, "");
    EXPECT_EQ(browser.navigations.size(), 0u);  // a page of the site is on show: not reloaded
}

TEST_F(WebWindow, AfterADownloadAPageOffTheSiteIsReloadedInTheNewLanguage) {
    web.bodies[kSiteBase + "English.dll"] = test::BuiltPackBytes("english");
    // about:neterror is off the site, so the page is reloaded, and its address now carries EN from
    // the new pack.
    browser.location = "about:neterror";
    click("English.dll");
    EXPECT_EQ(browser.navigations, std::vector<std::string>{Address("language", "EN")});
}

// The swiss pack speaks the built-in language, so nothing is switched: only the closing
// reapplication with no pack is recorded, and the texts stay German.
TEST_F(WebWindow, APackOfTheBuiltInLanguageLeavesTheTextsAsTheyAre) {
    web.bodies[kSiteBase + "swiss.dll"] = test::BuiltPackBytes("swiss");
    browser.location = kSiteBase + "language.php";
    click("swiss.dll");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "swiss.dll - wurde erfolgreich gespeichert");
    EXPECT_EQ(view.caption, "Download von Sprachpaketen");
    EXPECT_EQ(language.applied, std::vector<std::string>{"dialogs:"});
}

// The question is asked in the language of the english.dll already there, which is switched in and
// back out. No means no request. Yes fetches the pack and writes it over the lower-case file,
// because names are matched without regard to case.
TEST_F(WebWindow, AnExistingPackIsReplacedOnlyAfterYesAskedInTheLanguageOfTheFileItReplaces) {
    test::InstallPack(folder.path(), "english", "english.dll");
    web.bodies[kSiteBase + "English.dll"] = test::BuiltPackBytes("swiss");
    browser.location = kSiteBase + "language.php";

    dialogs.answers = {BoxButton::No};
    click("English.dll");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, BoxKind::Confirmation);
    EXPECT_EQ(dialogs.shown[0].text, "The file English.dll exists. Overwrite it?");
    EXPECT_EQ(dialogs.shown[0].buttons, (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No}));
    EXPECT_TRUE(web.requested.empty());
    EXPECT_FALSE(state.LanguageDownloaded);
    EXPECT_EQ(language.applied, (std::vector<std::string>{"dialogs:English.dll", "dialogs:"}));

    dialogs.answers = {BoxButton::Yes};
    click("English.dll");
    // The file there under another letter case is the one replaced; no second file appears.
    EXPECT_EQ(test::TempDir::read(folder / "english.dll"), test::BuiltPackBytes("swiss"));
    EXPECT_FALSE(std::filesystem::exists(folder / "English.dll"));
    EXPECT_TRUE(state.LanguageDownloaded);
    EXPECT_EQ(lang.LangDll, "");
}

// An empty body counts as no pack: the old file is kept, no success box is shown, and nothing is
// marked downloaded.
TEST_F(WebWindow, AnEmptyAnswerWritesNothingAndSaysNothing) {
    test::InstallPack(folder.path(), "english", "english.dll");
    web.bodies[kSiteBase + "english.dll"] = "";
    dialogs.answers = {BoxButton::Yes};
    click("english.dll");
    EXPECT_EQ(test::TempDir::read(folder / "english.dll"), test::BuiltPackBytes("english"));
    EXPECT_EQ(dialogs.shown.size(), 1u);  // only the question
    EXPECT_FALSE(state.LanguageDownloaded);
}

// The site has no such file, so the GET throws a 404. The error box carries the product name as
// its title, and the pack that was in force, current.dll, is restored and applied again.
TEST_F(WebWindow, AFailedDownloadIsShownInTheErrorBoxWithNoLanguageSwitchInForce) {
    test::InstallPack(folder.path(), "english", "english.dll");
    lang.LangDll = "current.dll";
    dialogs.answers = {BoxButton::Yes};
    EXPECT_TRUE(click("english.dll"));  // the site has no such file: 404
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown[1].title, "Korvane");
    EXPECT_NE(dialogs.shown[1].text.find("404"), std::string::npos);
    EXPECT_EQ(lang.LangDll, "current.dll");
    EXPECT_EQ(language.applied.back(), "dialogs:current.dll");
    EXPECT_EQ(test::TempDir::read(folder / "english.dll"), test::BuiltPackBytes("english"));
    EXPECT_FALSE(state.LanguageDownloaded);
}

TEST_F(WebWindow, AnUnwritableTargetIsAnErrorAndKeepsTheOldFile) {
    // A folder in the target's place makes the write fail; the folder remains and the error is the
    // last box shown.
    std::filesystem::create_directory(folder / "busy.dll");
    web.bodies[kSiteBase + "busy.dll"] = test::BuiltPackBytes("english");
    dialogs.answers = {BoxButton::Yes};
    click("busy.dll");
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, BoxKind::Error);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "busy.dll"));
    EXPECT_FALSE(state.LanguageDownloaded);
}

// The pump runs while the pack comes in. Every handler there sees no pack in force, and a click on
// b.dll during the download is ignored: no request is made and no file is written.
TEST_F(WebWindow, HandlersThatRunDuringTheDownloadSeeNoForeignPackAndCannotStartASecondOne) {
    web.bodies[kSiteBase + "a.dll"] = std::string(5000, 'x');
    web.bodies[kSiteBase + "b.dll"] = std::string(5000, 'y');
    std::vector<std::string> packsSeen;
    pump.action = [&] {
        if (!view.barEnabled)
            return;  // only while the pack comes in
        packsSeen.push_back(lang.LangDll);
        if (packsSeen.size() == 2)
            click("b.dll");
    };
    click("a.dll");
    EXPECT_EQ(web.requested, std::vector<std::string>{kSiteBase + "a.dll"});
    EXPECT_FALSE(std::filesystem::exists(folder / "b.dll"));
    ASSERT_GE(packsSeen.size(), 2u);
    for (const auto& pack : packsSeen)
        EXPECT_EQ(pack, "");
}

// 50000 bytes in the default 1000-byte pieces gives many pump calls. The first call closes the
// window, which cancels the GET without any box or file, yet progress still ends with a stop.
TEST_F(WebWindow, ClosingTheWindowStopsTheDownloadWithoutAWordOrAFile) {
    web.bodies[kSiteBase + "a.dll"] = std::string(50000, 'x');
    pump.action = [&] { core.windowClosing(); };
    click("a.dll");
    EXPECT_FALSE(std::filesystem::exists(folder / "a.dll"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(view.events.back(), "stop");
}

// Button2's visibility follows the bar's visibility each time the action runs.
TEST_F(WebWindow, CtrlRShowsTheSecondButtonExactlyWhenTheProgressBarIsVisible) {
    core.Action1Execute();
    EXPECT_TRUE(view.button2Visible);
    view.barVisible = false;
    core.Action1Execute();
    EXPECT_FALSE(view.button2Visible);
}

TEST_F(WebWindow, TheFirstCompleteDocumentUncoversTheBrowser) {
    // The first finished document hides the waiting panel.
    core.DocumentComplete();
    EXPECT_FALSE(view.waitingPanelShown);
}

}  // namespace
}  // namespace korvane
