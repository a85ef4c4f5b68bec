// The real form with the real text lookup: the German captions as a user sees them.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "FakeParts.h"
#include "Lang.h"
#include "LangWindowLanguage.h"
#include "QtWindowTextTarget.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"
#include "WindowTexts.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

// Members are built in declaration order, and each lookup takes the ones above it, so the folder
// and fakes must come before lang, and lang and texts before language.
struct GermanForm {
    test::TempDir programFolder;
    test::FakeParts fakes;
    Lang lang{programFolder.path(), fakes.pump};
    WindowTexts texts{lang, fakes.dialogs.texts(), fakes.pump};
    LangWindowLanguage language{lang, texts};
    // The form and its text target are left empty here and made in the constructor, since the
    // target needs the finished window.
    std::unique_ptr<TKorvaneMainForm> form;
    std::unique_ptr<QtWindowTextTarget> target;

    GermanForm() {
        MainFormParts parts = fakes.parts();
        parts.language = &language;
        // The fake parts are used except for the language, which is swapped for the real lookup so
        // the captions come from it.
        form = std::make_unique<TKorvaneMainForm>(parts);
        TKorvaneMainForm* window = form.get();
        target = std::make_unique<QtWindowTextTarget>(
            window, QtWindowTextTarget::Hooks{[window] { window->PageControl1Change(); }, {}, {}});
        // Binding comes before FormCreate, so the start-up texts are written onto this window and
        // its state.
        texts.bind(*target, form->formState());
        form->FormCreate({});
    }
};

TEST(MainFormTexts, StartUpShowsTheGermanCaptions) {
    GermanForm german;
    auto& ui = german.form->ui();
    EXPECT_EQ(german.form->windowTitle(), "Korvane");
    EXPECT_EQ(ui.File1->title(), "&Datei");
    EXPECT_EQ(ui.Exit1->text(), "&Beenden");
    EXPECT_EQ(ui.About3->text(), "Ü&ber...");
    EXPECT_EQ(ui.GetMail1->text(), "Mails abrufen");
    EXPECT_EQ(ui.PageControl1->tabText(0), "Oskelt");
    EXPECT_EQ(ui.PageControl1->tabText(1), "Velmora (Warte)");
    EXPECT_EQ(ui.PageControl1->tabText(2), "Einstellungen");
    EXPECT_EQ(ui.PageControl1->tabText(3), "Protokoll");
    EXPECT_EQ(ui.Label3->text(), "POP-Kontot Passwort");
    EXPECT_EQ(ui.Oskelt_ListView->headerItem()->text(2), "Parameter");
    EXPECT_EQ(ui.lblOpera->text(),
              "Wählen Sie \"localhost\" als Server und den gewählten Port in ihrem Mailprogramm");
    EXPECT_EQ(ui.lblSpeichern->text(),
              "Die Verbindung wird nach dem speichern unterbrochen.\nNicht speichern während gesendet wird.");
    EXPECT_EQ(ui.ToolButton10->text(), "Inaktiv");
    EXPECT_EQ(ui.GroupBoxLng->title(), "Sprache");
    EXPECT_EQ(ui.RadioGroup1->title(), "Style");  // never translated
    // The dialog texts were handed to WindowTexts, so the lookup also fills the message box
    // titles.
    EXPECT_EQ(german.fakes.dialogs.texts().title(BoxKind::Confirmation), "Bestätigung");
    EXPECT_EQ(german.form->trayTip(), "Korvane");
}

}  // namespace
}  // namespace korvane
