// The Import button on the offscreen main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "TempDir.h"
#include "WindowWithEditor.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

TEST(QtPullImport, TheButtonTakesTheFilesAccountsIntoTheWindowsList) {
    test::WindowWithEditor w;
    auto& ui = w.form.ui();
    w.form.AddPullAccountRow(w.row("pop.example", "anna", "", "old", false));
    const test::TempDir folder;
    w.fakes.dialogs.fileAnswer =
        folder.write("abholen.cmd", "oskelt pop.example ANNA neu /le\r\noskelt mail.example bob pw\r\n")
            .string();
    w.fakes.dialogs.answers = {BoxButton::No};

    ui.cmdOskelt_Import->click();

    EXPECT_EQ(w.form.PullAccountRows(),
              (std::vector<PullAccountRow>{w.row("pop.example", "ANNA", "/le", "neu"),
                                           w.row("mail.example", "bob", "", "pw")}));
    EXPECT_TRUE(ui.GetMail1->isVisible());
    // The last row taken has the list's focus without being selected, so the editor stays empty.
    EXPECT_EQ(ui.Oskelt_ListView->currentItem(), ui.Oskelt_ListView->topLevelItem(1));
    EXPECT_TRUE(ui.Oskelt_ListView->selectedItems().isEmpty());
    EXPECT_EQ(ui.edtPopServer->text().toStdString(), "");
    EXPECT_FALSE(w.form.formState().FillingFields);
    EXPECT_EQ(w.fakes.settings.saves, 0);
}

// Every line names its account by POP server and account name, the letters A to Z in any case and every
// other byte exactly; the first row of that account takes the line, in the list as it stands after the
// lines before it. On the real list, since the rows' bytes pass through its items.
TEST(QtPullImport, EachLineUpdatesTheFirstRowOfItsAccountOrAddsOne) {
    test::WindowWithEditor w;
    auto& ui = w.form.ui();
    w.form.AddPullAccountRow(w.row("pop.example", "anna", "/t:5", "old", false));
    w.form.AddPullAccountRow(w.row("mail.example", "bob", "", "old"));
    w.form.AddPullAccountRow(w.row("pop.example", "j\xFCrgen", "", "old", false));
    // A second row of an account (a settings file edited by hand) stays as it is.
    w.form.AddPullAccountRow(w.row("MAIL.example", "Bob", "/li", "second"));
    const test::TempDir folder;
    w.fakes.dialogs.fileAnswer = folder
                                     .write("konten.cmd",
                                            "oskelt POP.EXAMPLE Anna pw1 /le\r\n"
                                            "oskelt new.example carl pw2\r\n"
                                            "oskelt NEW.EXAMPLE CARL pw3 /s:relay\r\n"
                                            "oskelt mail.example bob pw4\r\n"
                                            "oskelt pop.exampl eanna pw5\r\n"  // the same bytes, split apart
                                            "oskelt pop.example J\xDCRGEN pw6\r\n"
                                            "oskelt pop.example J\xFCRGEN pw7\r\n"
                                            "oskelt pop.example anna pw8\r\n")
                                     .string();
    w.fakes.dialogs.answers = {BoxButton::No};

    ui.cmdOskelt_Import->click();

    EXPECT_EQ(w.form.PullAccountRows(),
              (std::vector<PullAccountRow>{
                  w.row("pop.example", "anna", "", "pw8"), w.row("mail.example", "bob", "", "pw4"),
                  w.row("pop.example", "J\xFCRGEN", "", "pw7"), w.row("MAIL.example", "Bob", "/li", "second"),
                  w.row("NEW.EXAMPLE", "CARL", "/s:relay", "pw3"), w.row("pop.exampl", "eanna", "", "pw5"),
                  w.row("pop.example", "J\xDCRGEN", "", "pw6")}));
    EXPECT_EQ(ui.Oskelt_ListView->currentItem(), ui.Oskelt_ListView->topLevelItem(0));
    EXPECT_TRUE(ui.Oskelt_ListView->selectedItems().isEmpty());
}

}  // namespace
}  // namespace korvane
