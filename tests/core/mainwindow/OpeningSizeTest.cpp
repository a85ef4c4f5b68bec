// The main window as a user first sees it: opened by the start-up in each of the six looks, with the
// built-in German texts and with a language whose texts run longer. Nothing may be cut, overlap or be hard
// to read on any page, and the window must stay that way when the look or the language changes later.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeBackgroundWork.h"
#include "FakeParts.h"
#include "FakeServiceBackend.h"
#include "Lang.h"
#include "LangWindowLanguage.h"
#include "LayoutCheck.h"
#include "LooksAndLanguages.h"
#include "QtLooks.h"
#include "QtServicePage.h"
#include "QtWindowTextTarget.h"
#include "ServicePage.h"
#include "SkinEngine.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"
#include "ToolbarPictures.h"
#include "WindowTexts.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

using test::ColourFaults;
using test::LayoutFaults;

// Whether `page` shows only part of itself and a scroll bar for the rest.
bool Scrolls(const QWidget& page) {
    for (const QScrollArea* area : page.findChildren<QScrollArea*>()) {
        if (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible())
            return true;
    }
    return false;
}

// The main window with the parts that decide what it shows: the real text lookup, window texts, looks and
// service group; the rest are fakes. Opened by the start-up.
class OpenedWindow {
public:
    OpenedWindow(int look, const std::string& pack) {
        test::InstallLongPack(programFolder);
        ServicePageParts serviceParts;
        serviceParts.backend = serviceBackend;
        serviceParts.background = &background;
        serviceParts.dialogs = &fakes.dialogs;
        serviceParts.language = &language;
        serviceParts.programFolder = programFolder.path().string();
        serviceParts.terminate = [] {};
        service = std::make_unique<ServicePage>(serviceParts);

        MainFormParts parts = fakes.parts();
        parts.language = &language;
        parts.looks = &looks;
        parts.packs = &packs;
        parts.service = service.get();
        parts.settings = &stored;
        form = std::make_unique<TKorvaneMainForm>(parts);
        TKorvaneMainForm* window = form.get();
        looks.bind(*form);
        target = test::WindowTextTarget(*window, looks);
        texts.bind(*target, form->formState());
        serviceBinding = std::make_unique<QtServicePage>(
            *form, *service, [] {}, nullptr);
        stored.form = window;
        stored.opening = {look, pack};
        stored.pullAccounts = {
            {"pop.example.net", "anna.beispiel", "/s:mail.example.org /le /t:30 /r:X-Original-To",
             fakes.scrambler.Scramble("geheim", 1), kPullAccountActivePicture},
            {"pop.example.com", "bert", "", fakes.scrambler.Scramble("kennwort", 1),
             kPullAccountInactivePicture}};
        form->FormCreate({});
        showGatewayAccounts();
        settle();
    }

    // Two gateway accounts and two allowed addresses, as the gateway section's load shows them.
    void showGatewayAccounts() {
        auto& ui = form->ui();
        for (const QStringList& account : {QStringList{"smtp.example.net", "anna.beispiel", "587", "25"},
                                           QStringList{"mail.example.org", "bert", "25", "26"}}) {
            auto* row = new QTreeWidgetItem(ui.Velmora_ListView, account);
            row->setData(0, Qt::UserRole + 1, 29);
        }
        for (const char* address : {"127.0.0.1", "192.168.1.*"}) {
            auto* row = new QListWidgetItem(address, ui.ListViewIP);
            row->setData(Qt::UserRole + 1, 34);
        }
    }

    // The first account of each page open in its editor: its values in the fields, its row chosen in the
    // list, which is greyed while the editor is open.
    void editFirstAccounts() {
        auto& ui = form->ui();
        ui.Oskelt_ListView->setCurrentItem(ui.Oskelt_ListView->topLevelItem(0));
        ui.cmdOskelt_Edit->click();
        ui.Velmora_ListView->setCurrentItem(ui.Velmora_ListView->topLevelItem(0));
        ui.Velmora_ListView->setEnabled(false);
        const std::pair<QLineEdit*, const char*> values[] = {{ui.edtSMTPServer, "smtp.example.net"},
                                                             {ui.edtSMTPPort, "587"},
                                                             {ui.edtSMTPUsername, "anna.beispiel"},
                                                             {ui.edtSMTPPasswort, "geheim"},
                                                             {ui.edtProgrammPort, "25"}};
        for (const auto& [field, value] : values) {
            field->setText(value);
            field->setEnabled(true);
        }
        settle();
    }

    void settle() {
        background.runAll();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }

    // The faults of every page, each page shown in turn; each page is also saved as a picture. `whole`: a
    // page that has to be scrolled to be seen whole is a fault too.
    std::vector<std::string> faultsOfEveryPage(const std::string& pictureName = {}, bool whole = true) {
        std::vector<std::string> faults;
        QTabWidget& pages = *form->ui().PageControl1;
        for (int page = 0; page < pages.count(); ++page) {
            pages.setCurrentIndex(page);
            settle();
            std::vector<std::string> found = LayoutFaults(*form);
            const auto colours = ColourFaults(*form);
            found.insert(found.end(), colours.begin(), colours.end());
            if (whole && Scrolls(*pages.currentWidget()))
                found.push_back("it scrolls");
            for (const auto& fault : found)
                faults.push_back("page " + std::to_string(page) + ": " + fault);
            if (!pictureName.empty())
                test::SavePicture(*form, pictureName + "-page" + std::to_string(page));
        }
        return faults;
    }

    test::TempDir programFolder;
    test::FakeParts fakes;
    Lang lang{programFolder.path(), fakes.pump};
    WindowTexts texts{lang, fakes.dialogs.texts(), fakes.pump};
    LangWindowLanguage language{lang, texts};
    SkinEngine engine;
    DrawnPictures pictures;
    QtLooks looks{engine, pictures};
    test::LongPackInstalled packs;
    test::StoredChoice stored;
    std::shared_ptr<FakeServiceBackend> serviceBackend = std::make_shared<FakeServiceBackend>();
    // The service's state is shown as its answer comes: it comes with every settling.
    FakeBackgroundWork background;
    std::unique_ptr<ServicePage> service;
    std::unique_ptr<TKorvaneMainForm> form;
    std::unique_ptr<QtWindowTextTarget> target;
    std::unique_ptr<QtServicePage> serviceBinding;
};

class EveryLookAndLanguage : public testing::TestWithParam<test::Opening> {};

// On a small laptop's screen: the window opens on the screen, at least at its designed size, with every
// page whole, nothing cut and nothing to scroll.
TEST_P(EveryLookAndLanguage, NothingIsCutAtTheOpeningSize) {
    OpenedWindow opened(GetParam().look, GetParam().pack);
    ASSERT_TRUE(opened.form->isVisible());
    ASSERT_EQ(opened.engine.currentLook(), GetParam().look);
    ASSERT_EQ(opened.form->screen()->availableGeometry(), QRect(0, 0, 1024, 600));
    EXPECT_GE(opened.form->width(), 672);
    EXPECT_GE(opened.form->height(), 383);
    const auto faults = opened.faultsOfEveryPage(test::PictureName(GetParam()));
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

// The same with an account open in each editor: the values it holds are shown whole, and its row in the
// greyed list beside them is readable.
TEST_P(EveryLookAndLanguage, NothingIsCutWhileAnAccountIsEdited) {
    OpenedWindow opened(GetParam().look, GetParam().pack);
    opened.editFirstAccounts();
    ASSERT_FALSE(opened.form->ui().Oskelt_ListView->isEnabled());
    ASSERT_EQ(opened.form->ui().edtOskelt_SMTPServer->text(), "mail.example.org");
    const auto faults = opened.faultsOfEveryPage(test::PictureName(GetParam()) + "-editing");
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(OpeningSize, EveryLookAndLanguage, testing::ValuesIn(test::EveryLookAndLanguage()),
                         test::CaseName);

// The window stays on the screen as it grows: it opens where the built-in texts put it, in the middle of
// the screen, and then has to make room for longer texts and wider looks.
TEST(OpeningSize, LaterLooksAndLanguagesGrowTheWindowAsTheyNeed) {
    OpenedWindow opened(0, "");
    const QSize opening = opened.form->size();
    opened.language.setLangDll(test::kLongPack);
    opened.language.applyLanguage(false);
    opened.settle();
    EXPECT_TRUE(opened.faultsOfEveryPage().empty()) << testing::PrintToString(opened.faultsOfEveryPage());
    for (int look = 1; look < kLookCount; ++look) {
        opened.form->SetRadioGroup1ItemIndex(look);
        opened.form->RadioGroup1Click();
        opened.settle();
        const auto faults = opened.faultsOfEveryPage();
        EXPECT_TRUE(faults.empty()) << "look " << look << ": " << testing::PrintToString(faults);
    }
    EXPECT_GT(opened.form->width(), opening.width());
}

// A window that shows its pages whole grows, on the screen, when one of them needs more room. One that the
// user makes smaller than its pages shows them in part, with scroll bars for the rest, cuts nothing, and
// stays as small as the user made it when a page's needs change.
TEST(OpeningSize, AWindowMadeSmallerScrollsItsPages) {
    OpenedWindow opened(1, test::kLongPack);
    QTabWidget& pages = *opened.form->ui().PageControl1;
    pages.setCurrentWidget(opened.form->ui().TabSheet1);
    const QSize whole = opened.form->size();
    opened.form->ui().Label1->setText("Address or host name of the POP3 server");
    opened.settle();
    EXPECT_GT(opened.form->width(), whole.width());
    EXPECT_FALSE(Scrolls(*pages.currentWidget()));
    EXPECT_TRUE(LayoutFaults(*opened.form).empty()) << testing::PrintToString(LayoutFaults(*opened.form));

    opened.form->resize(opened.form->minimumSize());
    opened.settle();
    const QSize small = opened.form->size();
    ASSERT_LT(small.width(), whole.width());
    EXPECT_TRUE(Scrolls(*pages.currentWidget()));
    const auto faults = opened.faultsOfEveryPage({}, false);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);

    pages.setCurrentWidget(opened.form->ui().TabSheet1);
    opened.form->ui().Label1->setText("Address or name of the POP3 server that holds the mail");
    opened.settle();
    EXPECT_EQ(opened.form->size(), small);
}

// A window the screen cut, since a page needs more height than the screen has, still shows all it can:
// when a language with longer texts then needs more width, it grows where the screen has room.
TEST(OpeningSize, AWindowTheScreenCutStillGrowsWhereThereIsRoom) {
    OpenedWindow opened(0, "");
    opened.form->ui().PageControl1->setCurrentWidget(opened.form->ui().TabSheet1);
    opened.form->ui().Label1->setMinimumHeight(800);
    opened.settle();
    const QSize cut = opened.form->size();
    ASSERT_LT(cut.height(), 800);
    opened.language.setLangDll(test::kLongPack);
    opened.language.applyLanguage(false);
    opened.settle();
    EXPECT_GT(opened.form->width(), cut.width());
}

// The check itself: a control given too little room is found.
TEST(OpeningSize, AControlMadeTooSmallIsFound) {
    struct Case {
        const char* control;
        int page;
        void (*shrink)(QWidget&);
    };
    const Case cases[] = {
        {"Label1", 0, [](QWidget& label) { label.setFixedWidth(20); }},
        {"cbOskelt_ErrorEvents", 0, [](QWidget& box) { box.setFixedWidth(30); }},
        {"lblSpeichern", 1, [](QWidget& label) { label.setFixedHeight(8); }},
        {"SpinEdit1", 2, [](QWidget& box) { box.setFixedWidth(24); }},
        // A field whose text is wider than the field.
        {"edtPopServer", 0,
         [](QWidget& field) {
             static_cast<QLineEdit&>(field).setText("mail.example.org");
             field.setFixedWidth(60);
         }},
        // A list too short for its two rows, on a screen with room for a taller window.
        {"Velmora_ListView", 1, [](QWidget& list) { list.setFixedHeight(40); }},
    };
    for (const Case& c : cases) {
        OpenedWindow opened(0, "");
        c.shrink(*opened.form->findChild<QWidget*>(c.control));
        opened.form->ui().PageControl1->setCurrentIndex(c.page);
        opened.settle();
        const auto faults = LayoutFaults(*opened.form);
        const bool named = std::any_of(faults.begin(), faults.end(), [&](const std::string& fault) {
            return fault.find(c.control) != std::string::npos;
        });
        EXPECT_TRUE(named) << c.control << ": " << testing::PrintToString(faults);
    }
}

// And a text hard to read: a pale khaki on the khaki paper of the first look.
TEST(OpeningSize, ATextTooCloseToItsGroundIsFound) {
    OpenedWindow opened(0, "");
    opened.form->ui().PageControl1->setCurrentWidget(opened.form->ui().TabSheet1);
    opened.form->ui().Label1->setStyleSheet("color: #C8BE9E;");
    opened.settle();
    const auto faults = ColourFaults(*opened.form);
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    EXPECT_EQ(faults[0].rfind("Label1:", 0), 0u) << faults[0];
}

// And the chosen row of a greyed list, in a colour that fades into the greyed highlight.
TEST(OpeningSize, AGreyedListsPaleChosenRowIsFound) {
    OpenedWindow opened(0, "");
    QTreeWidget& list = *opened.form->ui().Oskelt_ListView;
    list.setCurrentItem(list.topLevelItem(1));
    list.setEnabled(false);
    QPalette pale = list.palette();
    pale.setColor(QPalette::Disabled, QPalette::HighlightedText,
                  pale.color(QPalette::Disabled, QPalette::Highlight).lighter(115));
    list.setPalette(pale);
    opened.form->ui().PageControl1->setCurrentWidget(opened.form->ui().TabSheet1);
    opened.settle();
    const auto faults = ColourFaults(*opened.form);
    ASSERT_FALSE(faults.empty());
    for (const std::string& fault : faults)
        EXPECT_EQ(fault.rfind("Oskelt_ListView, greyed, chosen row 1", 0), 0u) << fault;
}

// What the form fixes for some of its controls, whatever the look: a bold or coloured caption, a typeface
// and its size (the log's own, and the window's for the texts that take it from the window), a field that
// hides what is typed behind stars. Each look is chosen in turn on one window, so a look that wipes an
// attribute on its way in, or on the way to the next, is caught too.
TEST(OpeningSize, ControlsKeepTheirOwnFontColourAndMaskInEveryLook) {
    const QColor navy(0x00, 0x00, 0x80);
    struct Case {
        const char* control;
        bool bold;
        QColor colour;       // invalid: the look's own
        const char* family;  // with its size in points
        int points;
        bool starred;
    };
    const Case cases[] = {
        {"CheckBoxLogTime", true, navy, nullptr, 0, false},
        {"CheckBoxLogDate", true, navy, nullptr, 0, false},
        {"CEditIPAddr1", true, {}, nullptr, 0, false},
        {"MemoStatus", false, {}, "Courier New", 8, false},
        {"Label7", false, {}, "Tahoma", 8, false},
        {"lblOskelt_SMTPServer", false, {}, "Tahoma", 8, false},
        {"edtPopPassword", false, {}, nullptr, 0, true},
        {"edtSMTPPasswort", false, {}, nullptr, 0, true},
    };
    OpenedWindow opened(0, "");
    for (int look = 0; look < kLookCount; ++look) {
        opened.form->SetRadioGroup1ItemIndex(look);
        opened.form->RadioGroup1Click();
        opened.settle();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.control) + " in look " + std::to_string(look));
            auto* control = opened.form->findChild<QWidget*>(c.control);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->font().bold(), c.bold);
            if (c.colour.isValid()) {
                EXPECT_EQ(control->palette().color(control->foregroundRole()).name(), c.colour.name());
            }
            if (c.family != nullptr) {
                EXPECT_EQ(control->font().family().toStdString(), c.family);
                EXPECT_EQ(control->font().pointSize(), c.points);
            }
            if (auto* field = qobject_cast<QLineEdit*>(control)) {
                const QString typed = field->text();
                field->setText("pw1");
                EXPECT_EQ(field->displayText().toStdString(), c.starred ? "***" : "pw1");
                field->setText(typed);
            }
        }
    }
}

TEST(OpeningSize, TheWindowOpensCentredOnTheScreen) {
    OpenedWindow opened(3, "");
    const QRect screen = opened.form->screen()->availableGeometry();
    // The platform's window frame may shift it by a few pixels.
    const QPoint offset = opened.form->geometry().center() - screen.center();
    EXPECT_LE(std::abs(offset.x()), 3) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 3) << offset.y();
}

TEST(OpeningSize, TheLogsBlackReachesNotItsScrollBar) {
    OpenedWindow opened(0, "");
    opened.form->ui().PageControl1->setCurrentWidget(opened.form->ui().TabSheetVelmora5);
    opened.settle();
    QPlainTextEdit& memo = *opened.form->ui().MemoStatus;
    QPlainTextEdit plain(opened.form->ui().TabSheetVelmora5);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.setGeometry(memo.geometry());
    plain.show();
    opened.settle();
    EXPECT_EQ(memo.verticalScrollBar()->grab().toImage(), plain.verticalScrollBar()->grab().toImage());
    const QImage text = memo.viewport()->grab().toImage();
    EXPECT_EQ(QColor(text.pixel(text.width() / 2, text.height() / 2)), QColor(Qt::black));
}

}  // namespace
}  // namespace korvane
