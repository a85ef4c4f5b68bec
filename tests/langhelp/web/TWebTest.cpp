// The web window on screen (offscreen): its browser loads pages through the HTTP client, follows and
// refuses links, and lays out its bottom row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "FakeHttpClient.h"
#include "QtBrowserView.h"
#include "RecordingLanguage.h"
#include "TWeb.h"
#include "TempDir.h"
#include "TestPacks.h"
#include "WebWindowTestParts.h"
#include "ui_TWeb.h"

namespace korvane {
namespace {

using test::FakeWeb;

// A host of its own, so every address the window asks for is answered only from the fake web's
// table; an address missing from it gets a 404.
constexpr const char* kHost = "www.korvane.test";
const std::string kBase = std::string("http://") + kHost + "/download/";

// Runs queued work (the browser loads its pages after the handler that asked for them).
void Settle() {
    // Several passes let work posted by work from an earlier pass run as well; the count is set,
    // and no condition is waited for.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Each test gets a fresh folder, texts, state and fake web. The members are declared in the order
// they are needed: lang is built from folder and pump, and language wraps lang. The factory
// captures this, so every window made from parts takes its client from the web member.
class WebWindowOnScreen : public testing::Test {
protected:
    WebWindowOnScreen() {
        state.WebPage = "language";
        lang.AppProductName = "Korvane";
        parts = test::MakeWebWindowParts(lang, language, dialogs, pump, state, {kHost, "korvane.test"},
                                         folder / "Korvane.ini", [this] { return web.makeClient(); });
    }

    // Only the start of the page address: the colour values after clWindow=%23 come from the
    // window's real palette, which these tests do not set.
    std::string pageAddress() const {
        return std::string("http://") + kHost +
               "/download/additional/language.php?Lang=DE&App=Korvane&clWindow=%23";
    }

    test::TempDir folder;
    NullMessagePump pump;
    Lang lang{folder.path(), pump};
    test::RecordingLanguage language{lang};
    FakeDialogs dialogs;
    WebState state;
    FakeWeb web;
    WebWindowParts parts;
};

TEST_F(WebWindowOnScreen, ShowsTheWaitingPanelUntilThePageIsThereAndThenFollowsItsLinks) {
    // The body is stored when the request arrives, because the full address holds the palette's
    // colours and cannot be written beforehand; onGet runs before the lookup, so this GET already
    // finds it.
    web.onGet = [&](const std::string& url) {
        if (url.rfind(pageAddress(), 0) == 0)
            web.bodies[url] = R"(<html><body><p>Packs</p><a href="more.php">more</a>
                <a href="new.php" target="_blank">new</a><img src="file:///etc/hostname"></body></html>)";
    };
    web.bodies[kBase + "additional/more.php"] = "<html><body>More</body></html>";
    TWeb window(parts);
    // The waiting panel is on show from construction until a page has loaded.
    EXPECT_EQ(window.ui().WebArea->currentWidget(), window.ui().Panel2);
    window.core().FormActivate();
    Settle();
    // A single request, for the page itself; the img pointing at a local file went nowhere near
    // the client.
    ASSERT_EQ(web.requested.size(), 1u);
    EXPECT_EQ(window.ui().WebArea->currentWidget(), window.ui().WebBrowser1);
    EXPECT_TRUE(window.browser().toPlainText().contains("Packs"));

    // The anchor with a target of its own asks for a new window, which is refused: nothing happens.
    window.browser().followLink(QUrl(QString::fromUtf8("korvane-new-window:new.php")));
    Settle();
    // The refused new window made no request.
    EXPECT_EQ(web.requested.size(), 1u);

    // The relative link resolves against the page's folder, .../additional/, because the page was
    // additional/language.php.
    window.browser().followLink(QUrl("more.php"));
    Settle();
    EXPECT_EQ(web.requested.back(), kBase + "additional/more.php");
    EXPECT_TRUE(window.browser().toPlainText().contains("More"));
    EXPECT_EQ(window.browser().locationUrl(), kBase + "additional/more.php");
    // The local file the first page pointed at was never read or asked for.
    for (const auto& url : web.requested)
        EXPECT_EQ(url.find("hostname"), std::string::npos);
}

// The fake web holds no bodies, so the page GET throws an HttpError carrying 404. The window shows
// an about:neterror page with that message and still uncovers the browser. Because that location
// is off the site, the next FormActivate asks again.
TEST_F(WebWindowOnScreen, APageThatCannotBeLoadedShowsAnErrorPageAndTheNextActivationTriesAgain) {
    TWeb window(parts);
    window.core().FormActivate();
    Settle();
    EXPECT_EQ(window.browser().locationUrl(), "about:neterror");
    EXPECT_TRUE(window.browser().toPlainText().contains("404"));
    EXPECT_EQ(window.ui().WebArea->currentWidget(), window.ui().WebBrowser1);
    window.core().FormActivate();
    Settle();
    EXPECT_EQ(web.requested.size(), 2u);
}

// The link resolves against pack.php to kBase + English.dll, with the query dropped. Afterwards
// the label reads total/total Byte, and the label and the bar are both disabled. The title is the
// downloaded pack's text.
TEST_F(WebWindowOnScreen, AClickOnAPackLinkDownloadsItInsteadOfShowingIt) {
    web.bodies[kBase + "pack.php"] = R"(<a href="English.dll?IsLangFile=true">English</a>)";
    web.bodies[kBase + "English.dll"] = test::BuiltPackBytes("english");
    TWeb window(parts);
    window.browser().navigate(kBase + "pack.php");
    Settle();
    window.browser().followLink(QUrl("English.dll?IsLangFile=true"));
    Settle();
    EXPECT_EQ(test::TempDir::read(folder / "English.dll"), test::BuiltPackBytes("english"));
    EXPECT_EQ(window.browser().locationUrl(), kBase + "pack.php");  // the page stays
    EXPECT_EQ(window.windowTitle(), "Language pack download");
    EXPECT_EQ(window.ui().Label1->text().toStdString(),
              std::to_string(test::BuiltPackBytes("english").size()) + "/" +
                  std::to_string(test::BuiltPackBytes("english").size()) + " Byte");
    EXPECT_FALSE(window.ui().Label1->isEnabled());
    EXPECT_FALSE(window.ui().ProgressBar1->isEnabled());
}

// A link written with backslashes, as the page's author may write one, saves the same pack from the same
// address as the link written with slashes.
TEST_F(WebWindowOnScreen, PackLinksWithBackslashesSaveTheSamePackAsWithSlashes) {
    web.bodies[kBase + "pack.php"] = "<html><body>Packs</body></html>";
    web.bodies[kBase + "packs/English.dll"] = test::BuiltPackBytes("english");
    TWeb window(parts);
    window.browser().navigate(kBase + "pack.php");
    Settle();
    // Three spellings of one link: relative with slashes, relative with backslashes, and absolute
    // with backslashes throughout. Each must give exactly one request, for the slash form without
    // its query.
    for (const char* href : {"packs/English.dll?IsLangFile=true", "packs\\English.dll?IsLangFile=true",
                             "http:\\\\www.korvane.test\\download\\packs\\English.dll?IsLangFile=true"}) {
        SCOPED_TRACE(href);
        // Removing the file first means each pass writes a new file instead of meeting the
        // overwrite question.
        std::filesystem::remove(folder / "English.dll");
        // Cleared so that each pass's comparison sees only its own requests.
        web.requested.clear();
        // As the browser hands over a click on the page's anchor.
        window.browser().followLink(QUrl(QString::fromUtf8(href)));
        Settle();
        EXPECT_EQ(web.requested, std::vector<std::string>{kBase + "packs/English.dll"});
        EXPECT_EQ(test::TempDir::read(folder / "English.dll"), test::BuiltPackBytes("english"));
    }
    EXPECT_EQ(window.browser().locationUrl(), kBase + "pack.php");  // the page stays
}

TEST_F(WebWindowOnScreen, TheClosingLinkEndsTheModalLanguageWindowWithResultOne) {
    web.bodies[kBase + "pack.php"] = "<a href='x.php?ExtractRes=true'>done</a>";
    TWeb window(parts);
    window.browser().navigate(kBase + "pack.php");
    // exec runs its own modal loop, so the page load and the click are queued to run inside it;
    // Settle lets the page load before the link is followed.
    QTimer::singleShot(0, &window, [&] {
        Settle();
        window.browser().followLink(QUrl("x.php?ExtractRes=true"));
    });
    EXPECT_EQ(window.exec(), 1);
}

// Both the button and a title-bar close end the modal run with 3. The same window is run twice,
// which shows that an ended run leaves it ready to run again.
TEST_F(WebWindowOnScreen, TheCloseButtonAndTheTitleBarEndTheLanguageWindowWithAbort) {
    TWeb window(parts);
    QTimer::singleShot(0, &window, [&] { window.ui().Button1->click(); });
    EXPECT_EQ(window.exec(), 3);
    QTimer::singleShot(0, &window, [&] { window.close(); });
    EXPECT_EQ(window.exec(), 3);
}

TEST_F(WebWindowOnScreen, TheTitleBarCloseOfAHelpWindowRunsItsCloseHandler) {
    TWeb window(parts);
    int closes = 0;
    // The handler must be called exactly once by a close of the shown window.
    window.setCloseHandler([&] { ++closes; });
    window.show();
    window.close();
    EXPECT_EQ(closes, 1);
}

// Each trigger sets Button2's visibility to whether the progress bar is visible at that moment.
// Once the bar is hidden, the second trigger leaves the button hidden.
TEST_F(WebWindowOnScreen, CtrlRRevealsTheSecondButtonOnlyWhereTheProgressBarShows) {
    TWeb window(parts);
    window.show();
    window.Action1()->trigger();
    EXPECT_TRUE(window.ui().Button2->isVisible());
    window.ui().Button2->hide();
    window.ui().ProgressBar1->hide();
    window.Action1()->trigger();
    EXPECT_FALSE(window.ui().Button2->isVisible());
}

// Each button is as wide as its caption's advance plus 30. Button1 ends 8 from the right edge,
// Button2 sits 4 left of Button1, and the bar runs from x 4 to 8 short of Button2. For a window
// 400 wide with caption widths 200 and 60: Button1 is at 192, Button2 at 128, and the bar is 120
// wide.
TEST_F(WebWindowOnScreen, TheBottomRowIsLaidOutForItsCaptionsAndKeepsItsRightAnchors) {
    TWeb window(parts);
    window.show();
    window.ui().Button1->setText("A much longer caption from a pack");
    window.ui().Button2->setText("Extract");
    window.layOutLanguageRow();
    const QFontMetrics metrics(window.font());
    const int w1 = metrics.horizontalAdvance("A much longer caption from a pack") + 30;
    const int w2 = metrics.horizontalAdvance("Extract") + 30;
    EXPECT_EQ(window.ui().Button1->width(), w1);
    EXPECT_EQ(window.ui().Button1->x(), window.width() - w1 - 8);
    EXPECT_EQ(window.ui().Button2->width(), w2);
    EXPECT_EQ(window.ui().Button2->x(), window.width() - w1 - 8 - w2 - 4);
    EXPECT_EQ(window.ui().ProgressBar1->x(), 4);
    EXPECT_EQ(window.ui().ProgressBar1->width(), window.ui().Button2->x() - 8);
    EXPECT_EQ(window.ui().Label1->x(), 4);

    // Settle lets the resize event reach the window. After it only the right anchors are checked:
    // Button1 still ends 8 from the edge, and the bar still reaches to 8 short of Button2.
    window.resize(window.width() + 100, window.height());
    Settle();
    EXPECT_EQ(window.ui().Button1->x() + window.ui().Button1->width(), window.width() - 8);
    EXPECT_EQ(window.ui().ProgressBar1->width(), window.ui().Button2->x() - 8);

    // Setting the caption lays the row out again at once, without a call to layOutLanguageRow.
    window.setCloseButtonCaption("Close");
    EXPECT_EQ(window.ui().Button1->width(), metrics.horizontalAdvance("Close") + 30);
    EXPECT_EQ(window.ui().Button1->x() + window.ui().Button1->width(), window.width() - 8);
}

TEST_F(WebWindowOnScreen, TellsThePagesItsStoredFontAndItsColours) {
    TWeb window(parts);
    const WindowLook look = window.look();
    EXPECT_EQ(look.fontName, "MS Sans Serif");
    EXPECT_EQ(look.fontPoints, 8);
    // The palette's rgb carries an alpha byte on top; the mask keeps only the three colour bytes
    // the look holds.
    EXPECT_EQ(look.btnFace, window.palette().color(QPalette::Window).rgb() & 0xFFFFFFu);
    EXPECT_EQ(look.editWindow, window.ui().Edit1->palette().color(QPalette::Base).rgb() & 0xFFFFFFu);
}

// The pump's action runs on each of its calls. On the second call, during a download of 30 pieces,
// a deleteLater is posted and deferred deletes are flushed at once. The window must survive that
// flush, write all 30000 bytes, and be deleted only once BeforeNavigate has returned.
TEST_F(WebWindowOnScreen, AWindowAskedToGoWhileItsHandlerWaitsGoesOnlyAfterIt) {
    web.bodies[kBase + "a.dll"] = std::string(30000, 'x');
    web.pieceSize = 1000;
    RecordingMessagePump slowPump;
    parts.pump = &slowPump;
    auto* window = new TWeb(parts);
    QPointer<TWeb> alive(window);
    bool aliveAfterTheRequest = false;
    slowPump.action = [&] {
        if (slowPump.calls != 2)
            return;
        // The program ends, say, while the pack comes in: the window is asked to go, at once.
        window->deleteLater();
        // Processes deferred deletions now, instead of waiting for an event loop to reach them.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveAfterTheRequest = !alive.isNull();
    };
    window->core().BeforeNavigate(kBase + "a.dll?IsLangFile=true");
    EXPECT_TRUE(aliveAfterTheRequest);
    EXPECT_EQ(test::TempDir::read(folder / "a.dll"), std::string(30000, 'x'));
    // Its going, put off to after the handler, ends the wait; the bound is reached only when it never goes.
    if (!alive.isNull()) {
        QEventLoop untilGone;
        QObject::connect(window, &QObject::destroyed, &untilGone, &QEventLoop::quit);
        QTimer::singleShot(std::chrono::minutes(2), &untilGone, &QEventLoop::quit);
        untilGone.exec();
    }
    EXPECT_TRUE(alive.isNull()) << "the window did not go once its handler had returned";
}

}  // namespace
}  // namespace korvane
