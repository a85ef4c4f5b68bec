// The real form with the real text lookup: the German captions as a user sees them.
#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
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

struct GermanForm {
    test::TempDir programFolder;
    test::FakeParts fakes;
    Lang lang{programFolder.path(), fakes.pump};
    WindowTexts texts{lang, fakes.dialogs.texts(), fakes.pump};
    LangWindowLanguage language{lang, texts};
    std::unique_ptr<TKorvaneMainForm> form;
    std::unique_ptr<QtWindowTextTarget> target;

    GermanForm() {
        MainFormParts parts = fakes.parts();
        parts.language = &language;
        form = std::make_unique<TKorvaneMainForm>(parts);
        TKorvaneMainForm* window = form.get();
        target = std::make_unique<QtWindowTextTarget>(
            window, QtWindowTextTarget::Hooks{[window] { window->PageControl1Change(); }, {}, {}});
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
    EXPECT_EQ(german.fakes.dialogs.texts().title(BoxKind::Confirmation), "Bestätigung");
    EXPECT_EQ(german.form->trayTip(), "Korvane");
}

TEST(MainFormTexts, EveryPageCanBeGrabbedToAPicture) {
    GermanForm german;
    auto& ui = german.form->ui();
    const QString folder = QString(KORVANE_BIN_DIR) + "/../screenshots";
    QDir().mkpath(folder);
    for (int page = 0; page < ui.PageControl1->count(); ++page) {
        ui.PageControl1->setCurrentIndex(page);
        const QImage image = german.form->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), german.form->size());
        // A drawn page has more than one colour.
        const QRgb first = image.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 3) {
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != first;
        }
        EXPECT_TRUE(varied) << "page " << page;
        image.save(folder + QString("/main-window-page%1.png").arg(page));
    }
}

}  // namespace
}  // namespace korvane
