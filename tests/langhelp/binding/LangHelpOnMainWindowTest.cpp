// The language packs, the language choice and the help and about windows on the real main window, with
// the real text lookup and window texts, packs built by the resource compiler and a web of fake answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "FakeHttpClient.h"
#include "FakeParts.h"
#include "LangHelpArea.h"
#include "LangWindowLanguage.h"
#include "ProfileFile.h"
#include "QtBrowserView.h"
#include "QtLooks.h"
#include "QtWindowTextTarget.h"
#include "TInfoForm.h"
#include "TKorvaneMainForm.h"
#include "TWeb.h"
#include "TempDir.h"
#include "TestPacks.h"
#include "TrayPictures.h"
#include "WindowTexts.h"
#include "ui_TInfoForm.h"
#include "ui_TKorvaneMainForm.h"
#include "ui_TWeb.h"

namespace korvane {
namespace {

using test::FakeWeb;
using test::TempDir;

constexpr const char* kHost = "www.korvane.test";
// Language packs are fetched from this folder; the site root below serves the downloads that the
// language window's links lead to.
const std::string kPacks = std::string("http://") + kHost + "/download/additional/Korvane/language/";
const std::string kSite = std::string("http://") + kHost + "/download/";

class RecordingOpener final : public Opener {
public:
    void open(const std::string& target) override { opened.push_back(target); }
    std::vector<std::string> opened;
};

// processEvents does not deliver DeferredDelete events on its own, so each round also sends them,
// which lets deleteLater take effect; five rounds give chained events time to run.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The members are declared in dependency order: `area` is built from areaParts(), which takes the
// addresses of the members above it, so they must be constructed first.
class LangHelpOnMainWindow : public testing::Test {
protected:
    LangHelpArea::Parts areaParts() {
        LangHelpArea::Parts p;
        p.lang = &lang;
        p.language = &language;
        p.dialogs = &fakes.dialogs;
        p.pump = &pump;
        p.skins = &skins;
        p.settingsFile = settingsFile.string();
        p.site = {kHost, "korvane.test"};
        p.addresses = {"(C) Notice", "http://www.korvane.test/", "http://oskelt.test/",
                       "http://velmora.test/"};
        // Each call returns a new client from the fake web, so every request the area makes lands
        // in `web.requested`.
        p.makeClient = [this] { return web.makeClient(); };
        p.opener = &opener;
        p.helpPicture = [this] { return looks.icon(32).pixmap(16, 16); };
        return p;
    }

    // The window as the main block builds it, started.
    void start() {
        // The form needs the area's packs and help, so `area` must exist before the form is made.
        parts = fakes.parts();
        parts.language = &language;
        parts.packs = &area.packs();
        parts.help = &area.help();
        parts.looks = &looks;
        form = std::make_unique<TKorvaneMainForm>(parts);
        looks.bind(*form);
        target = std::make_unique<QtWindowTextTarget>(form.get(), QtWindowTextTarget::Hooks{});
        windowTexts.bind(*target, form->formState());
        area.bind(*form, form->formState().LanguageList);
        // FormCreate comes after every bind; it starts the pack listing and the start-up fetch
        // that the first tests check.
        form->FormCreate({});
    }

    Ui::TKorvaneMainForm& ui() { return form->ui(); }
    int rowOf(const std::string& file) {
        const auto& list = form->formState().LanguageList;
        // An unknown file gives the list's size, which is no valid row; the empty name finds the
        // built-in row, as the last test uses.
        return static_cast<int>(std::find(list.begin(), list.end(), file) - list.begin());
    }
    // Emits activated as a user's choice would; setCurrentIndex would not emit that signal.
    void pick(int row) { emit ui().ComboBoxExLng->activated(row); }
    TWeb* helpWindow() { return area.helpCommand().HelpWindow(); }

    // Runs `inside` once the modal window that `open` shows is up, then lets `open` return.
    void whileModal(const std::function<void()>& open, const std::function<void(QWidget&)>& inside) {
        // The zero-delay timer fires inside the modal loop that `open` enters, so `inside` runs
        // while the window is up; it must close that window or `open` never returns.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            inside(*modal);
        });
        open();
    }

    TempDir folder;
    std::filesystem::path settingsFile = folder / "Korvane.ini";
    test::FakeParts fakes;
    NullMessagePump pump;
    Lang lang{folder.path(), pump};
    WindowTexts windowTexts{lang, fakes.dialogs.texts(), pump};
    LangWindowLanguage language{lang, windowTexts};
    SkinEngine skins;
    DrawnPictures pictures;
    QtLooks looks{skins, pictures};
    FakeWeb web;
    RecordingOpener opener;
    LangHelpArea area{areaParts()};
    MainFormParts parts;
    std::unique_ptr<TKorvaneMainForm> form;
    std::unique_ptr<QtWindowTextTarget> target;
};

TEST_F(LangHelpOnMainWindow, StartUpListsThePacksFetchesTheOutdatedOneAndSpeaksTheStoredPack) {
    test::InstallPack(folder.path(), "english", "english.dll");
    test::InstallPack(folder.path(), "outdated", "outdated.dll");
    web.bodies[kPacks + "outdated.dll"] = test::BuiltPackBytes("swiss");
    // The stored name differs in letter case, yet the english row is selected, so the lookup
    // ignores case while the label keeps the stored spelling.
    lang.LangDll = "ENGLISH.DLL";  // as stored, in other letter case
    start();
    // Only the outdated pack is requested; the current one is not fetched again.
    EXPECT_EQ(web.requested, std::vector<std::string>{kPacks + "outdated.dll"});
    // The built-in row plus the two installed packs.
    EXPECT_EQ(ui().ComboBoxExLng->count(), 3);
    EXPECT_EQ(ui().ComboBoxExLng->currentIndex(), rowOf("english.dll"));
    EXPECT_EQ(ui().ComboBoxExLng->itemText(0), "German (default)");
    EXPECT_EQ(ui().LabelLng->text(), "ENGLISH.DLL");
    EXPECT_FALSE(ui().LabelLng->isEnabled());
    EXPECT_EQ(ui().Help1->text(), "&Help...");
    EXPECT_TRUE(fakes.dialogs.shown.empty());
}

TEST_F(LangHelpOnMainWindow, AFailedFetchAtStartUpIsOneErrorBoxAndEveryPackIsStillListed) {
    test::InstallPack(folder.path(), "outdated", "outdated.dll");
    test::InstallPack(folder.path(), "english", "english.dll");
    // The failure text is what the one error box shows.
    web.failures[kPacks + "outdated.dll"] = "no connection to the maker's site";
    lang.LangDll = "english.dll";
    start();
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_EQ(fakes.dialogs.shown[0].text, "no connection to the maker's site");
    EXPECT_EQ(ui().ComboBoxExLng->count(), 3);
    EXPECT_EQ(lang.LangDll, "english.dll");  // the user's language survives the failure
    EXPECT_EQ(ui().Help1->text(), "&Help...");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(LangHelpOnMainWindow, PickingALanguageSwitchesTheWindowAndStoresTheChoice) {
    test::InstallPack(folder.path(), "english", "english.dll");
    start();
    ProfileFile settings(settingsFile);
    pick(rowOf("english.dll"));
    EXPECT_EQ(lang.LangDll, "english.dll");
    EXPECT_EQ(ui().LabelLng->text(), "english.dll");
    EXPECT_EQ(ui().Help1->text(), "&Help...");
    EXPECT_EQ(fakes.dialogs.texts().get(7), lang.GetLangString("english.dll", 7));
    EXPECT_EQ(settings.ReadString("Language", "DllName", "?"), "english.dll");

    // The row already in use changes nothing and writes nothing.
    std::filesystem::remove(settingsFile);
    pick(rowOf("english.dll"));
    EXPECT_FALSE(std::filesystem::exists(settingsFile));

    // Row 0 clears the pack name, brings back the built-in texts and stores an empty name.
    pick(0);
    EXPECT_EQ(lang.LangDll, "");
    EXPECT_EQ(ui().LabelLng->text(), "");
    EXPECT_EQ(ui().Help1->text(), "&Hilfe...");
    EXPECT_EQ(settings.ReadString("Language", "DllName", "?"), "");
}

TEST_F(LangHelpOnMainWindow, AnUnwritableSettingsFileLeavesTheNewLanguageInForceAndSaysSo) {
    test::InstallPack(folder.path(), "english", "english.dll");
    start();
    // A directory at the settings file's path makes writing it fail.
    std::filesystem::create_directory(settingsFile);
    pick(rowOf("english.dll"));
    EXPECT_EQ(lang.LangDll, "english.dll");
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].kind, BoxKind::Error);
}

TEST_F(LangHelpOnMainWindow, OneHelpWindowAtATimeLockingTheSkinChoiceWhileItIsOpen) {
    start();
    ui().Help1->trigger();
    QPointer<TWeb> window = helpWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Hilfe");
    EXPECT_EQ(window->size(), QSize(500, 400));
    EXPECT_FALSE(ui().RadioGroup1->isEnabled());
    EXPECT_EQ(area.webState().WebPage, "help");
    EXPECT_FALSE(window->ui().ProgressBar1->isVisibleTo(window));
    EXPECT_FALSE(window->ui().Button2->isVisibleTo(window));
    // The close button is sized to its text plus 30 and placed 8 from the window's right edge.
    const int closeWidth = QFontMetrics(window->font()).horizontalAdvance("Schliessen") + 30;
    EXPECT_EQ(window->ui().Button1->width(), closeWidth);
    EXPECT_EQ(window->ui().Button1->x(), window->width() - closeWidth - 8);

    ui().Help1->trigger();  // F1 again: the same window
    EXPECT_EQ(helpWindow(), window.data());

    // Closing frees the slot, so the next trigger makes a new window, and unlocks the skin choice.
    window->ui().Button1->click();
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_TRUE(ui().RadioGroup1->isEnabled());
    // The window is deleted later; only after Settle does the QPointer become null.
    Settle();
    EXPECT_TRUE(window.isNull());

    ui().Help1->trigger();
    window = helpWindow();
    window->close();  // the title bar's close does the same
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_TRUE(ui().RadioGroup1->isEnabled());
}

TEST_F(LangHelpOnMainWindow, TheHelpWindowOpensWhereItWasLastTime) {
    start();
    ui().Help1->trigger();
    helpWindow()->core().FormActivate();
    // Set between activation and deactivation, this geometry is what the next window gets; the
    // expectations read it as width 620, height 480, top 40, left 50.
    helpWindow()->setGeometry(WindowGeometry{620, 480, 40, 50});
    helpWindow()->core().FormDeactivate();
    helpWindow()->ui().Button1->click();
    Settle();
    ui().Help1->trigger();
    helpWindow()->core().FormActivate();
    EXPECT_EQ(helpWindow()->size(), QSize(620, 480));
    EXPECT_EQ(helpWindow()->pos(), QPoint(50, 40));
}

TEST_F(LangHelpOnMainWindow, ALanguageChosenWithTheHelpWindowOpenRenamesItWithoutReloadingIt) {
    test::InstallPack(folder.path(), "english", "english.dll");
    start();
    ui().Help1->trigger();
    Settle();
    // The request count after opening; picking a language adds none, so the page is not reloaded,
    // and its label still shows the waiting text.
    const auto requests = web.requested.size();
    pick(rowOf("english.dll"));
    TWeb* window = helpWindow();
    EXPECT_EQ(window->windowTitle(), "Help");
    EXPECT_EQ(window->ui().Button1->text(), "Close this window");
    EXPECT_EQ(window->ui().Button1->width(),
              QFontMetrics(window->font()).horizontalAdvance("Close this window") + 30);
    EXPECT_TRUE(window->ui().Label2->text().startsWith("Please wait..."));
    EXPECT_EQ(web.requested.size(), requests);
}

TEST_F(LangHelpOnMainWindow, ThePacksDownloadedInTheLanguageWindowAreListedWhenItCloses) {
    test::InstallPack(folder.path(), "english", "zz-english.dll");
    web.bodies[kSite + "swiss.dll"] = test::BuiltPackBytes("swiss");
    lang.LangDll = "zz-english.dll";
    start();
    // whileModal returns only once the language window has closed, so the list is checked after
    // the close.
    whileModal([&] { ui().SpeedButtonLng->click(); },
               [&](QWidget& modal) {
                   auto& window = dynamic_cast<TWeb&>(modal);
                   EXPECT_EQ(window.windowTitle(), "Language pack download");
                   EXPECT_EQ(window.ui().Button2->text(), "Extract language resource");
                   EXPECT_EQ(area.webState().WebPage, "language");
                   // A link marked as a language file makes the window fetch the body set above;
                   // the close button then ends the modal window.
                   window.core().BeforeNavigate(kSite + "swiss.dll?IsLangFile=true");
                   window.ui().Button1->click();
               });
    EXPECT_EQ(ui().ComboBoxExLng->count(), 3);
    // The check compares with rowOf, so it holds wherever the new pack lands in the list.
    EXPECT_EQ(ui().ComboBoxExLng->currentIndex(), rowOf("zz-english.dll"));
    EXPECT_TRUE(ui().ComboBoxExLng->isEnabled());
    EXPECT_TRUE(ui().LabelLng->isEnabled());
    EXPECT_EQ(lang.LangDll, "zz-english.dll");
}

TEST_F(LangHelpOnMainWindow, ClosingTheLanguageWindowWithoutADownloadLeavesTheListAlone) {
    test::InstallPack(folder.path(), "english", "english.dll");
    start();
    // Installed after start-up, this pack is not listed, and closing without a download does not
    // list it.
    test::InstallPack(folder.path(), "swiss", "swiss.dll");  // arrived by other means: not listed yet
    whileModal([&] { ui().SpeedButtonLng->click(); }, [](QWidget& modal) { modal.close(); });
    EXPECT_EQ(ui().ComboBoxExLng->count(), 2);
    EXPECT_FALSE(ui().LabelLng->isEnabled());
}

TEST_F(LangHelpOnMainWindow, ADownloadThatUnlistsTheCurrentPackFallsBackToTheBuiltInTexts) {
    test::InstallPack(folder.path(), "english", "english.dll");
    web.bodies[kSite + "english.dll"] = test::BuiltPackBytes("noflag");
    lang.LangDll = "english.dll";
    start();
    // Queues Yes as the answer to the question box the download raises.
    fakes.dialogs.answers = {BoxButton::Yes};
    whileModal([&] { ui().SpeedButtonLng->click(); },
               [&](QWidget& modal) {
                   auto& window = dynamic_cast<TWeb&>(modal);
                   window.core().BeforeNavigate(kSite + "english.dll?IsLangFile=true");
                   window.ui().Button1->click();
               });
    // Only the built-in row is left, so the current pack is dropped and the built-in texts take
    // over.
    EXPECT_EQ(ui().ComboBoxExLng->count(), 1);
    EXPECT_EQ(lang.LangDll, "");
    EXPECT_EQ(ui().LabelLng->text(), "english.dll");  // the label and the settings file keep the old name
}

TEST_F(LangHelpOnMainWindow, TheAboutBoxSpeaksTheCurrentLanguageAndOpensTheHelpWindowBesideIt) {
    test::InstallPack(folder.path(), "english", "english.dll");
    start();
    struct Seen {
        QString caption, label1, frame2, frame3, readme, help;
        int helpWidth = 0;
        int helpExpected = 0;
        bool helpOpenWhileBoxShows = false;
        QImage picture;
    };
    // Installs an onShow that reads the box's texts while it is shown, then posts a click on its
    // help button, notes whether the help window exists while the box is still visible, and
    // accepts the box.
    auto look = [&](Seen& seen) {
        area.aboutCommand().onShow = [&](TInfoForm& box) {
            seen.caption = box.windowTitle();
            seen.label1 = box.ui().Label1->text();
            seen.frame2 = box.ui().GroupBox2->title();
            seen.frame3 = box.ui().GroupBox3->title();
            seen.readme = box.ui().BitBtn2->text();
            seen.help = box.ui().BitBtn4->text();
            seen.helpWidth = box.ui().BitBtn4->width();
            // The help button's expected width is the main menu's help text plus 32.
            seen.helpExpected = QFontMetrics(box.font()).horizontalAdvance(ui().Help1->text()) + 32;
            seen.picture = box.ui().Image1->pixmap().toImage();
            // Posting to the box lets the box finish showing before the click; the timer dies with
            // the box if it goes first.
            QTimer::singleShot(0, &box, [&seen, &box, this] {
                box.ui().BitBtn4->click();
                seen.helpOpenWhileBoxShows = helpWindow() != nullptr && box.isVisible();
                box.accept();
            });
        };
    };
    Seen german;
    look(german);
    ui().About3->trigger();
    EXPECT_EQ(german.caption, "Info");
    EXPECT_EQ(german.label1, "Korvane 1.2.0.2");
    EXPECT_EQ(german.frame2, QString::fromUtf8("\xC3\x9C"
                                               "ber Oskelt"));
    EXPECT_EQ(german.frame3, QString::fromUtf8("\xC3\x9C"
                                               "ber Velmora"));
    EXPECT_EQ(german.help, "&Hilfe...");
    EXPECT_EQ(german.helpWidth, german.helpExpected);
    EXPECT_TRUE(german.helpOpenWhileBoxShows);
    // The program's own picture names it, as it marks the main window.
    EXPECT_EQ(german.picture, ProgramIcon().pixmap(32, 32).toImage());
    EXPECT_EQ(form->windowIcon().pixmap(32, 32).toImage(), german.picture);
    EXPECT_NE(helpWindow(), nullptr);  // the help window outlives the box
    helpWindow()->ui().Button1->click();

    // The same about box, shown from the tray menu's item after switching to the english pack.
    pick(rowOf("english.dll"));
    Seen english;
    look(english);
    ui().About2->trigger();  // the tray menu's item
    EXPECT_EQ(english.caption, "About");
    EXPECT_EQ(english.frame2, "About Oskelt");
    EXPECT_EQ(english.help, "&Help...");
    EXPECT_EQ(english.readme, "Oskelt - Readme");  // stays as stored
}

// The help window that the about box opens is a window of its own: it loads its page and takes the
// user's clicks (which come through the window system) while the box is still open.
TEST_F(LangHelpOnMainWindow, TheHelpWindowOpenedFromTheAboutBoxIsUsableWhileTheBoxIsOpen) {
    // The help page's query is not known beforehand, so the body is filled in when a request with
    // that prefix arrives; rfind at 0 tests for the prefix.
    web.onGet = [&](const std::string& url) {
        if (url.rfind(kSite + "additional/help.php?", 0) == 0)
            web.bodies[url] = "<html><body>Hilfeseite</body></html>";
    };
    start();
    form->show();
    bool pageShown = false;
    bool closedByItsButton = false;
    bool boxOpenMeanwhile = false;
    area.aboutCommand().onShow = [&](TInfoForm& box) {
        QTimer::singleShot(0, &box, [&] {
            box.ui().BitBtn4->click();
            QPointer<TWeb> help = helpWindow();
            ASSERT_TRUE(help);
            // Up to 100 Settle rounds for the page to load and show its text.
            for (int i = 0; i < 100 && !help->browser().toPlainText().contains("Hilfeseite"); ++i)
                Settle();
            pageShown = help->browser().toPlainText().contains("Hilfeseite");
            QPushButton* close = help->ui().Button1;
            // The click goes through the window handle, so it takes the path of a real user click
            // while the modal box is open.
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              close->mapTo(help.data(), close->rect().center()));
            closedByItsButton = helpWindow() == nullptr;
            boxOpenMeanwhile = box.isVisible();
            box.accept();
        });
    };
    ui().About3->trigger();
    EXPECT_TRUE(pageShown);
    EXPECT_TRUE(closedByItsButton);
    EXPECT_TRUE(boxOpenMeanwhile);
}

// Whatever the look and the language, every text of the about box has the room it needs inside the box.
TEST_F(LangHelpOnMainWindow, TheAboutBoxHasRoomForEveryTextInEveryLookAndLanguage) {
    test::InstallPack(folder.path(), "english", "english.dll");
    start();
    for (const char* pack : {"", "english.dll"}) {
        pick(rowOf(pack));
        // Item -1 checks the look in force at start-up, before applySkin is called.
        for (int item = -1; item < kLookCount; ++item) {
            if (item >= 0)
                looks.applySkin(item);
            area.aboutCommand().onShow = [&](TInfoForm& box) {
                // item and pack are copied so that the trace names the look and pack being
                // checked.
                QTimer::singleShot(0, &box, [&box, item, pack] {
                    SCOPED_TRACE("look " + std::to_string(item) + " pack " + pack);
                    const QRect inside = box.rect();
                    for (QLabel* label : box.findChildren<QLabel*>()) {
                        if (label->text().isEmpty())
                            continue;
                        SCOPED_TRACE(label->objectName().toStdString());
                        EXPECT_LE(label->sizeHint().width(), label->width());
                        EXPECT_LE(label->sizeHint().height(), label->height());
                        EXPECT_TRUE(inside.contains(QRect(label->mapTo(&box, QPoint(0, 0)), label->size())));
                    }
                    for (QGroupBox* frame : box.findChildren<QGroupBox*>()) {
                        // A frame needs its title's width plus 16 to show the title whole.
                        EXPECT_LE(QFontMetrics(frame->font()).horizontalAdvance(frame->title()) + 16,
                                  frame->width());
                        EXPECT_TRUE(inside.contains(frame->geometry()));
                    }
                    box.accept();
                });
            };
            ui().About3->trigger();
        }
    }
}

}  // namespace
}  // namespace korvane
