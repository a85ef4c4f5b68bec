// The web window against a real web server on loopback: the page comes from the server with the
// window's parameters, and a pack link on it is downloaded into the program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTimer>
#include <chrono>
#include <functional>

#include "CurlHttpClient.h"
#include "FakeDialogs.h"
#include "LanguagePackListing.h"
#include "LocalHttpServer.h"
#include "LoopbackHttpSettings.h"
#include "QtBrowserView.h"
#include "RecordingLanguage.h"
#include "TWeb.h"
#include "TempDir.h"
#include "TestPacks.h"
#include "WebWindowTestParts.h"
#include "ui_TWeb.h"

namespace korvane {
namespace {

// Runs the window's events until `done` holds, asking it again after each event rather than at intervals:
// the page comes as an event. Gives up after two minutes, which only a fault reaches.
bool WaitFor(const std::function<bool()>& done) {
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(std::chrono::minutes(2));
    while (!done() && limit.isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

TEST(WebWindowEndToEnd, LoadsTheLanguagePageAndDownloadsAPackLinkedFromIt) {
    test::LocalHttpServer server;
    server.put(
        "/download/additional/language.php",
        R"(<html><body><a href="/download/packs/English.dll?IsLangFile=true">English</a></body></html>)");
    server.put("/download/packs/English.dll", test::BuiltPackBytes("english"));

    test::TempDir folder;
    NullMessagePump pump;
    Lang lang(folder.path(), pump);
    lang.AppProductName = "Korvane";
    test::RecordingLanguage language(lang);
    FakeDialogs dialogs;
    WebState state;
    state.WebPage = "language";
    const WebWindowParts parts = test::MakeWebWindowParts(
        lang, language, dialogs, pump, state, {server.host(), "127.0.0.1"}, folder / "Korvane.ini",
        [] { return std::make_unique<CurlHttpClient>(test::LoopbackHttpSettings()); });

    TWeb window(parts);
    window.core().FormActivate();
    ASSERT_TRUE(WaitFor([&] { return window.ui().WebArea->currentWidget() == window.ui().WebBrowser1; }))
        << "the page never came";
    EXPECT_TRUE(window.browser().toPlainText().contains("English"));

    window.browser().followLink(QUrl("/download/packs/English.dll?IsLangFile=true"));
    EXPECT_EQ(test::TempDir::read(folder / "English.dll"), test::BuiltPackBytes("english"));
    EXPECT_TRUE(state.LanguageDownloaded);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "English.dll has been saved");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path.rfind("/download/additional/language.php?Lang=DE&App=Korvane&clWindow=%23", 0),
              0u);
    EXPECT_NE(requests[0].path.find("&winFont=MS+Sans+Serif&winFontSize=8&Version=1_2_0_2&Sprache=DE"),
              std::string::npos);
    EXPECT_EQ(requests[1].path, "/download/packs/English.dll");
}

}  // namespace
}  // namespace korvane
