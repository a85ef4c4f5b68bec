// Every window and box that Korvane opens, each opened the way the user opens it where that is a click on
// the main window, in each of the six looks, with the built-in German texts and with a language whose texts
// run longer, on a small laptop's screen: nothing reaches past the screen or past what holds it, nothing is
// cut, every text stands out from its ground. Each one is also saved as a picture for a person to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeHttpClient.h"
#include "FakeParts.h"
#include "LangHelpArea.h"
#include "LangWindowLanguage.h"
#include "LayoutCheck.h"
#include "LooksAndLanguages.h"
#include "QtDialogs.h"
#include "QtLooks.h"
#include "QtPasswordPrompter.h"
#include "QtWindowTextTarget.h"
#include "SkinEngine.h"
#include "TImportVelmora.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"
#include "ToolbarPictures.h"
#include "WindowTexts.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

class NoOpener final : public Opener {
public:
    void open(const std::string&) override {}
};

// Looks at each dialog as it shows, in the loop it runs in once shown, then lets `end` finish it as the
// user would; collects what was wrong with each.
class DialogWatcher final : public QObject {
public:
    using End = std::function<void(QDialog&)>;

    DialogWatcher(std::string pictureName, std::vector<std::string>& faults)
        : pictureName_(std::move(pictureName)), faults_(faults) {
        qApp->installEventFilter(this);
    }
    ~DialogWatcher() override { qApp->removeEventFilter(this); }

    // Opens one or more windows by `open`; the n-th shown is called `names[n]` and finished by `ends[n]`.
    void expect(const std::function<void()>& open, std::vector<std::string> names, std::vector<End> ends) {
        names_ = std::move(names);
        ends_ = std::move(ends);
        taken_.clear();
        seen_ = 0;
        open();
        // A window that is not modal is looked at once its show has been taken in.
        for (int i = 0; i < 5 && seen_ < names_.size(); ++i)
            QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(seen_, names_.size()) << names_.front() << ": not every window showed";
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr && dialog->isWindow() &&
            !taken_.contains(dialog) && static_cast<std::size_t>(taken_.size()) < names_.size()) {
            const std::size_t index = taken_.size();
            taken_.push_back(dialog);
            QPointer<QDialog> shown = dialog;
            QMetaObject::invokeMethod(
                this, [this, shown, index] { lookAt(shown, index); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void lookAt(const QPointer<QDialog>& shown, std::size_t index) {
        if (shown.isNull() || index >= names_.size())
            return;
        QApplication::processEvents();
        const std::string& name = names_[index];
        for (const auto& fault : test::LayoutFaults(*shown))
            faults_.push_back(name + ": " + fault);
        for (const auto& fault : test::ColourFaults(*shown))
            faults_.push_back(name + ": " + fault);
        test::SavePicture(*shown, pictureName_ + "-" + name);
        ++seen_;
        ends_[index](*shown);
    }

    std::string pictureName_;
    std::vector<std::string>& faults_;
    std::vector<std::string> names_;
    std::vector<End> ends_;
    std::size_t seen_ = 0;
    QList<QPointer<QDialog>> taken_;
};

void Close(QDialog& dialog) {
    dialog.close();
}

class EveryWindow : public testing::TestWithParam<test::Opening> {
protected:
    EveryWindow() {
        test::InstallLongPack(folder);
        MainFormParts parts = fakes.parts();
        parts.dialogs = &dialogs;
        parts.language = &language;
        parts.looks = &looks;
        parts.packs = &packs;
        parts.help = &area.help();
        parts.settings = &stored;
        parts.programFolder = folder.path().string();
        form = std::make_unique<TKorvaneMainForm>(parts);
        TKorvaneMainForm* window = form.get();
        looks.bind(*form);
        target = test::WindowTextTarget(*window, looks);
        windowTexts.bind(*target, form->formState());
        area.bind(*form, form->formState().LanguageList);
        dialogs.setParent(window);
        stored.form = window;
        stored.opening = GetParam();
        form->FormCreate({});
        QApplication::processEvents();
    }

    LangHelpArea::Parts areaParts() {
        LangHelpArea::Parts p;
        p.lang = &lang;
        p.language = &language;
        p.dialogs = &dialogs;
        p.pump = &pump;
        p.skins = &skins;
        p.settingsFile = (folder / "Korvane.ini").string();
        p.site = {"www.korvane.test", "korvane.test"};
        p.addresses = {"(C) The makers of Korvane", "http://www.korvane.test/", "http://oskelt.test/",
                       "http://velmora.test/"};
        p.makeClient = [this] { return web.makeClient(); };
        p.opener = &opener;
        p.helpPicture = [this] { return looks.icon(32).pixmap(16, 16); };
        return p;
    }

    std::string text(int id) { return language.text(id); }

    test::TempDir folder;
    test::FakeParts fakes;
    NullMessagePump pump;
    QtDialogs dialogs;
    Lang lang{folder.path(), pump};
    WindowTexts windowTexts{lang, dialogs.texts(), pump};
    LangWindowLanguage language{lang, windowTexts};
    SkinEngine skins;
    DrawnPictures pictures;
    QtLooks looks{skins, pictures};
    test::FakeWeb web;
    NoOpener opener;
    LangHelpArea area{areaParts()};
    // The long language stands beside the built-in texts, whatever the folder's listing would make of it.
    test::LongPackInstalled packs;
    test::StoredChoice stored;
    std::unique_ptr<TKorvaneMainForm> form;
    std::unique_ptr<QtWindowTextTarget> target;
};

TEST_P(EveryWindow, ShowsEveryTextWholeOnTheScreen) {
    ASSERT_EQ(form->screen()->availableGeometry(), QRect(0, 0, 1024, 600));
    ASSERT_EQ(skins.currentLook(), GetParam().look);
    ASSERT_EQ(lang.LangDll, GetParam().pack);
    auto& ui = form->ui();
    std::vector<std::string> faults;
    DialogWatcher watcher(test::PictureName(GetParam()), faults);

    // From the main window: the closing question, the log's save dialog, the import of a command file and
    // its question, the about box, the help window and the language download window.
    watcher.expect([&] { form->close(); }, {"close-question"}, {Close});
    watcher.expect([&] { ui.cmdSaveLog->click(); }, {"log-save"}, {Close});
    const std::string commandFile = (folder / "Abholen.cmd").string();
    folder.write("Abholen.cmd", "oskelt pop.example.net anna geheim /s:relay.example.net /le\r\n");
    watcher.expect(
        [&] { ui.cmdOskelt_Import->click(); }, {"import-file", "import-question"},
        {[&](QDialog& dialog) {
             // The user types the file's name into the name box and presses Enter.
             dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(commandFile));
             dialog.accept();
         },
         Close});
    watcher.expect([&] { ui.About3->trigger(); }, {"about"}, {Close});
    watcher.expect([&] { ui.Help1->trigger(); }, {"help"}, {Close});
    watcher.expect([&] { ui.SpeedButtonLng->click(); }, {"language-download"}, {Close});

    // From the gateway: the password prompt and the import of the other product's accounts.
    QtPasswordPrompter prompter([this](int id) { return text(id); });
    watcher.expect(
        [&] {
            prompter.ask({"Firmenkonto", "smtp.example.net", "anna.beispiel"},
                         [](std::optional<std::string>) {});
        },
        {"password-prompt"}, {Close});
    watcher.expect(
        [&] {
            TImportVelmora dialog([this](int id) { return text(id); }, form.get());
            dialog.FormCreate(true, false);
            dialog.exec();
        },
        {"velmora-import"}, {Close});

    // The program's message boxes, each with the texts it shows.
    struct Box {
        const char* name;
        BoxKind kind;
        std::function<std::string()> text;
        std::vector<BoxButton> buttons;
        std::function<std::string()> caption;
    };
    const Box boxes[] = {
        {"passwords-unreadable", BoxKind::Warning, [&] { return text(114); }, {BoxButton::Ok}, {}},
        {"delete-question",
         BoxKind::Warning,
         [&] { return text(88); },
         {BoxButton::Yes, BoxButton::No},
         [&] { return text(20); }},
        {"fields-missing", BoxKind::Error, [&] { return text(89); }, {BoxButton::Ok}, {}},
        {"not-a-command-file", BoxKind::Error, [&] { return text(111); }, {BoxButton::Ok}, {}},
        {"not-deleted", BoxKind::Error, [&] { return text(113); }, {BoxButton::Ok}, {}},
        {"imported-inactive", BoxKind::Warning, [&] { return text(129); }, {BoxButton::Ok}, {}},
        {"overwrite-question",
         BoxKind::Confirmation,
         [&] { return lang.GetLangStringFmt(lang.LangDll, 123, "Deutsch.dll"); },
         {BoxButton::Yes, BoxButton::No},
         {}},
        {"pack-saved",
         BoxKind::Information,
         [&] { return lang.GetLangStringFmt(lang.LangDll, 124, "Deutsch.dll"); },
         {BoxButton::Ok},
         {}},
        {"log-not-saved",
         BoxKind::Warning,
         [&] {
             return text(96) + "\r" + (folder / "Protokolle" / "Korvane.log").string() +
                    ": No such file or directory";
         },
         {BoxButton::Ok},
         [&] { return text(9); }},
    };
    for (const Box& box : boxes) {
        watcher.expect(
            [&] {
                dialogs.messageBox(box.kind, box.text(), box.buttons, box.buttons.front(),
                                   box.caption ? box.caption() : std::string());
            },
            {box.name}, {Close});
    }
    watcher.expect(
        [&] {
            dialogs.errorBox("Cannot write " + (folder / "Korvane.ini").string() + ": Permission denied");
        },
        {"error"}, {Close});

    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EveryWindow, testing::ValuesIn(test::EveryLookAndLanguage()),
                         test::CaseName);

}  // namespace
}  // namespace korvane
