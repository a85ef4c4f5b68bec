// The main window as a user first sees it: opened by the start-up in each of the six looks, with the
// built-in German texts and with a language whose texts run longer. Nothing may be cut, overlap or be hard
// to read on any page, and the window must stay that way when the look or the language changes later.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ColourContrast.h"
#include "FakeBackgroundWork.h"
#include "FakeParts.h"
#include "FakeServiceBackend.h"
#include "Lang.h"
#include "LangWindowLanguage.h"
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

constexpr const char* kLongPack = "Long.dll";

std::string Name(const QObject* object) {
    const QString name = object->objectName();
    return (name.isEmpty() ? QString(object->metaObject()->className()) : name).toStdString();
}

std::string Size(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

bool Smaller(QSize got, QSize need) {
    return got.width() < need.width() || got.height() < need.height();
}

// Every place on the shown part of `window` where something gets less room than it needs: a layout
// smaller than its smallest size, a control with text smaller than its smallest size, a label whose text
// is wider or taller than the label, a list column narrower than its caption.
std::vector<std::string> LayoutFaults(QWidget& window) {
    std::vector<std::string> faults;
    for (QLayout* layout : window.findChildren<QLayout*>()) {
        const QWidget* owner = layout->parentWidget();
        if (owner == nullptr || !owner->isVisible())
            continue;
        // A control's own layout has the whole control (its margins and a menu bar included); a layout
        // within another has the place that one gave it.
        const bool own = owner->layout() == layout;
        const QSize got = own ? owner->size() : layout->geometry().size();
        const QSize need = own ? layout->totalMinimumSize() : layout->minimumSize();
        if (Smaller(got, need))
            faults.push_back("layout of " + Name(owner) + " needs " + Size(need) + ", gets " + Size(got));
    }
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->objectName().startsWith("qt_"))
            continue;
        const bool carriesText = qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control) ||
                                 qobject_cast<QGroupBox*>(control) ||
                                 qobject_cast<QAbstractSpinBox*>(control) ||
                                 qobject_cast<QComboBox*>(control) || qobject_cast<QTabBar*>(control);
        if (carriesText && Smaller(control->size(), control->minimumSizeHint())) {
            faults.push_back(Name(control) + " needs " + Size(control->minimumSizeHint()) + ", gets " +
                             Size(control->size()));
        }
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && !label->text().isEmpty()) {
            const QRect room = label->contentsRect().marginsRemoved(
                QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
            const QFontMetrics metrics(label->font());
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    faults.push_back(Name(label) + ": the wrapped text is taller than the label");
            } else {
                const QSize text = metrics.size(Qt::TextShowMnemonic, label->text());
                if (Smaller(room.size(), text)) {
                    faults.push_back(Name(label) + ": text " + Size(text) + " in " + Size(room.size()) +
                                     " \"" + label->text().toStdString() + "\"");
                }
            }
        }
        if (auto* list = qobject_cast<QTreeWidget*>(control)) {
            const QHeaderView& header = *list->header();
            for (int column = 0; column < header.count(); ++column) {
                if (header.sectionSize(column) < header.sectionSizeHint(column)) {
                    faults.push_back(Name(list) + " column " + std::to_string(column) + " needs " +
                                     std::to_string(header.sectionSizeHint(column)) + ", gets " +
                                     std::to_string(header.sectionSize(column)));
                }
            }
        }
    }
    return faults;
}

// Every shown, usable text of `window` whose colour stands out too little from what it is written on. The
// palettes hold text to 4.5:1; colours that the window's parts fix themselves (the service state's red,
// green and olive) must still reach 3:1, the least for a text read at a glance.
std::vector<std::string> ColourFaults(QWidget& window) {
    constexpr double kLeast = 3.0;
    std::vector<std::string> faults;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled() || control->objectName().startsWith("qt_"))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(control))
            text = box->title();
        if (text.isEmpty())
            continue;
        const QPalette& palette = control->palette();
        const double contrast =
            test::ContrastRatio(palette.color(control->foregroundRole()), palette.color(QPalette::Window));
        if (contrast < kLeast) {
            faults.push_back(Name(control) + ": contrast " + std::to_string(contrast) + " of " +
                             palette.color(control->foregroundRole()).name().toStdString() + " on " +
                             palette.color(QPalette::Window).name().toStdString());
        }
    }
    return faults;
}

// The look and the language that the settings file names, read as start-up reads it.
class StoredChoice final : public SettingsStore {
public:
    void loadSettings() override {
        form->SetLangDll(pack);
        form->SetRadioGroup1ItemIndex(look);
        form->RadioGroup1Click();
        form->LoadToolbarImages();
    }
    void saveSettings() override {}

    TKorvaneMainForm* form = nullptr;
    int look = 0;
    std::string pack;
};

// The built-in texts and the long pack.
class LongPackInstalled final : public LanguagePackList {
public:
    void getLanguagePacks(std::vector<std::string>& languageList) override { languageList = {"", kLongPack}; }
    bool packListed(const std::vector<std::string>&, const std::string& name) override {
        return name.empty() || name == kLongPack;
    }
};

// The main window with the parts that decide what it shows: the real text lookup, window texts, looks and
// service group; the rest are fakes. Opened by the start-up.
class OpenedWindow {
public:
    OpenedWindow(int look, const std::string& pack) {
        programFolder.write(
            kLongPack,
            test::TempDir::read(std::filesystem::path(KORVANE_MAINWINDOW_TEST_PACK_DIR) / "long.dll"));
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
        target = std::make_unique<QtWindowTextTarget>(
            window, QtWindowTextTarget::Hooks{
                        [window] { window->PageControl1Change(); },
                        [this](QAbstractButton* button, int index) { looks.setImageIndex(button, index); },
                        [this, window] {
                            looks.redraw();
                            window->fitToContents();
                        }});
        texts.bind(*target, form->formState());
        serviceBinding = std::make_unique<QtServicePage>(
            *form, *service, [] {}, nullptr);
        stored.form = window;
        stored.look = look;
        stored.pack = pack;
        form->FormCreate({});
        settle();
    }

    void settle() {
        background.runAll();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }

    // The faults of every page, each page shown in turn; each page is also saved as a picture.
    std::vector<std::string> faultsOfEveryPage(const std::string& pictureName = {}) {
        std::vector<std::string> faults;
        QTabWidget& pages = *form->ui().PageControl1;
        for (int page = 0; page < pages.count(); ++page) {
            pages.setCurrentIndex(page);
            settle();
            for (const auto& fault : LayoutFaults(*form))
                faults.push_back("page " + std::to_string(page) + ": " + fault);
            for (const auto& fault : ColourFaults(*form))
                faults.push_back("page " + std::to_string(page) + ": " + fault);
            if (!pictureName.empty()) {
                const QString folder = QString(KORVANE_BIN_DIR) + "/../screenshots";
                QDir().mkpath(folder);
                form->grab().save(folder + "/" + QString::fromStdString(pictureName) +
                                  QString("-page%1.png").arg(page));
            }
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
    LongPackInstalled packs;
    StoredChoice stored;
    std::shared_ptr<FakeServiceBackend> serviceBackend = std::make_shared<FakeServiceBackend>();
    // The service's state is shown as its answer comes: it comes with every settling.
    FakeBackgroundWork background;
    std::unique_ptr<ServicePage> service;
    std::unique_ptr<TKorvaneMainForm> form;
    std::unique_ptr<QtWindowTextTarget> target;
    std::unique_ptr<QtServicePage> serviceBinding;
};

struct Opening {
    int look;
    std::string pack;
};

void PrintTo(const Opening& opening, std::ostream* out) {
    *out << "look " << opening.look << (opening.pack.empty() ? ", German" : ", long pack");
}

std::string PictureName(const Opening& opening) {
    return "look" + std::to_string(opening.look) + "-" +
           LookNumber(opening.look).name.replace(QChar(' '), QChar('-')).toStdString() + "-" +
           (opening.pack.empty() ? "German" : "long-pack");
}

class EveryLookAndLanguage : public testing::TestWithParam<Opening> {};

TEST_P(EveryLookAndLanguage, NothingIsCutAtTheOpeningSize) {
    OpenedWindow opened(GetParam().look, GetParam().pack);
    ASSERT_TRUE(opened.form->isVisible());
    ASSERT_EQ(opened.engine.currentLook(), GetParam().look);
    // It opens at its designed size unless its pages need more, and then at just what they need.
    const QSize needed = opened.form->minimumSize();
    EXPECT_EQ(opened.form->size(), needed.expandedTo(QSize(672, 383)));
    const auto faults = opened.faultsOfEveryPage(PictureName(GetParam()));
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(OpeningSize, EveryLookAndLanguage, testing::ValuesIn([] {
                             std::vector<Opening> all;
                             for (int look = 0; look < kLookCount; ++look) {
                                 all.push_back({look, ""});
                                 all.push_back({look, kLongPack});
                             }
                             return all;
                         }()),
                         [](const testing::TestParamInfo<Opening>& info) {
                             return "Look" + std::to_string(info.param.look) +
                                    (info.param.pack.empty() ? "German" : "LongPack");
                         });

TEST(OpeningSize, LaterLooksAndLanguagesGrowTheWindowAsTheyNeed) {
    OpenedWindow opened(0, "");
    opened.language.setLangDll(kLongPack);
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

// And a text hard to read: navy, as the gateway's prompt writes its captions, in the dark look.
TEST(OpeningSize, ATextTooCloseToItsGroundIsFound) {
    OpenedWindow opened(1, "");
    opened.form->ui().PageControl1->setCurrentWidget(opened.form->ui().TabSheet1);
    opened.form->ui().Label1->setStyleSheet("color: navy;");
    opened.settle();
    const auto faults = ColourFaults(*opened.form);
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    EXPECT_EQ(faults[0].rfind("Label1:", 0), 0u) << faults[0];
}

// What the form fixes for some of its controls, whatever the look: a bold or coloured caption, a typeface,
// a field that hides what is typed behind stars. Each look is chosen in turn on one window, so a look that
// wipes an attribute on its way in is caught too.
TEST(OpeningSize, ControlsKeepTheirOwnFontColourAndMaskInEveryLook) {
    const QColor navy(0x00, 0x00, 0x80);
    struct Case {
        const char* control;
        bool bold;
        QColor colour;  // invalid: the look's own
        const char* family;
        bool starred;
    };
    const Case cases[] = {
        {"CheckBoxLogTime", true, navy, nullptr, false}, {"CheckBoxLogDate", true, navy, nullptr, false},
        {"CEditIPAddr1", true, {}, nullptr, false},      {"MemoStatus", false, {}, "Courier New", false},
        {"edtPopPassword", false, {}, nullptr, true},    {"edtSMTPPasswort", false, {}, nullptr, true},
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
