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

}  // namespace
}  // namespace korvane
