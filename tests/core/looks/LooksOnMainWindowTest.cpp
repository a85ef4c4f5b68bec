// The looks on the real main window: every control that shows a picture exists and gets it.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <stdexcept>

#include "WindowWithLooks.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

// Members used below without a declaration here (form, looks, engine, fakes) come from
// test::WindowWithLooks.
class LooksOnMainWindow : public testing::Test, protected test::WindowWithLooks {};

TEST_F(LooksOnMainWindow, PutsEachPictureOnItsControls) {
    auto& ui = form->ui();
    ui.ToolButton10->setProperty("imageIndex", 31);  // chosen by the window texts before the pictures came
    // The rows carry their picture number under Qt::UserRole + 1 and exist before
    // LoadToolbarImages runs, so the loading itself must give them their pictures.
    auto* row = new QTreeWidgetItem(ui.Oskelt_ListView);
    row->setData(0, Qt::UserRole + 1, 5);
    ui.ListViewIP->addItem("127.0.0.1");
    ui.ListViewIP->item(0)->setData(Qt::UserRole + 1, 34);

    form->LoadToolbarImages();
    ASSERT_TRUE(looks.loaded());
    // The 16x16 renders of two icons are compared, so the test checks the pixels drawn, not how
    // each icon was built.
    auto same = [this](const QIcon& icon, int index) {
        return icon.pixmap(16, 16).toImage() == looks.icon(index).pixmap(16, 16).toImage();
    };
    EXPECT_TRUE(same(ui.Exit1->icon(), 0));
    EXPECT_TRUE(same(ui.Exit2->icon(), 0));
    EXPECT_TRUE(same(ui.About3->icon(), 2));
    EXPECT_TRUE(same(ui.Help1->icon(), 32));
    EXPECT_TRUE(same(ui.GetMail1->icon(), 35));
    EXPECT_TRUE(same(ui.cmdOskelt_Save->icon(), 12));
    EXPECT_TRUE(same(ui.cmdSaveLog->icon(), 12));
    EXPECT_TRUE(same(ui.ToolButton1->icon(), 13));   // Install
    EXPECT_TRUE(same(ui.ToolButton4->icon(), 14));   // Uninstall
    EXPECT_TRUE(same(ui.ToolButton3->icon(), 15));   // Run
    EXPECT_TRUE(same(ui.ToolButton5->icon(), 16));   // Stop
    EXPECT_TRUE(same(ui.ToolButton12->icon(), 17));  // Test
    EXPECT_TRUE(same(ui.ToolButton10->icon(), 31));
    EXPECT_TRUE(same(ui.cmdDelIP->icon(), 24));
    EXPECT_TRUE(same(ui.PageControl1->tabIcon(ui.PageControl1->indexOf(ui.TabSheet1)), 26));
    EXPECT_TRUE(same(ui.PageControl1->tabIcon(ui.PageControl1->indexOf(ui.TabSheet3)), 10));
    EXPECT_TRUE(same(ui.PageControl1->tabIcon(ui.PageControl1->indexOf(ui.TabSheetVelmora5)), 33));
    EXPECT_TRUE(same(row->icon(0), 5));
    EXPECT_TRUE(same(ui.ListViewIP->item(0)->icon(), 34));
    // Disabled buttons show the disabled copy.
    EXPECT_EQ(ui.cmdOskelt_Neu->icon().pixmap(16, 16, QIcon::Disabled).toImage(),
              looks.images()->disabled[6].toImage());
    EXPECT_FALSE(ui.SpeedButtonLng->icon().isNull());

    // A picture number set after loading takes effect at once: the button changes from 31 to 1
    // without another load.
    looks.setImageIndex(ui.ToolButton10, 1);
    EXPECT_TRUE(same(ui.ToolButton10->icon(), 1));
}

TEST_F(LooksOnMainWindow, PicturesFollowTheStateThatRowsAndPagesKeep) {
    auto& ui = form->ui();
    form->LoadToolbarImages();
    auto same = [this](const QIcon& icon, int index) {
        return icon.pixmap(16, 16).toImage() == looks.icon(index).pixmap(16, 16).toImage();
    };
    const int gatewayTab = ui.PageControl1->indexOf(ui.TabVelmora);
    EXPECT_TRUE(same(ui.PageControl1->tabIcon(gatewayTab), 19));  // until the gateways report a state
    // Setting the page's "imageIndex" property alone must change its tab's picture, from 19 to 21.
    ui.TabVelmora->setProperty("imageIndex", 21);
    EXPECT_TRUE(same(ui.PageControl1->tabIcon(gatewayTab), 21));

    auto* account = new QTreeWidgetItem(ui.Velmora_ListView);  // a row made after the pictures
    account->setData(0, Qt::UserRole + 1, 29);
    EXPECT_TRUE(same(account->icon(0), 29));
    // Changing the number on an existing row swaps its picture, 29 to 28, with no reload.
    account->setData(0, Qt::UserRole + 1, 28);
    EXPECT_TRUE(same(account->icon(0), 28));
    auto* pull = new QTreeWidgetItem(ui.Oskelt_ListView);
    pull->setData(0, Qt::UserRole + 1, 4);
    EXPECT_TRUE(same(pull->icon(0), 4));
}

// Each inserted or changed row gets its own picture: rows that come several at once, between others, or
// whose state changes after they came.
TEST_F(LooksOnMainWindow, EveryInsertedOrChangedRowShowsItsPicture) {
    auto& ui = form->ui();
    form->LoadToolbarImages();
    auto row = [](int picture) {
        auto* item = new QTreeWidgetItem;
        item->setData(0, Qt::UserRole + 1, picture);
        return item;
    };
    QList<QTreeWidgetItem*> together{row(4), row(5), row(4)};
    ui.Oskelt_ListView->addTopLevelItems(together);
    QTreeWidgetItem* between = row(5);
    ui.Oskelt_ListView->insertTopLevelItem(1, between);
    // The rows are 4, 5, 4 after adding, then 4, 5, 5, 4 once `between` goes to index 1.
    // `together[2]` now sits at index 3, so setting it to 5 gives 4, 5, 5, 5.
    together[2]->setData(0, Qt::UserRole + 1, 5);

    std::vector<QImage> shown;
    for (int i = 0; i < ui.Oskelt_ListView->topLevelItemCount(); ++i)
        shown.push_back(ui.Oskelt_ListView->topLevelItem(i)->icon(0).pixmap(16, 16).toImage());
    std::vector<QImage> expected;
    for (const int picture : {4, 5, 5, 5})
        expected.push_back(looks.icon(picture).pixmap(16, 16).toImage());
    EXPECT_EQ(shown, expected);
}

TEST_F(LooksOnMainWindow, TheSkinChoiceSwitchesLooksAndSaves) {
    struct Row {
        int item;
        int look;
    };
    // Each pair is the chosen radio item and the look expected after the click. An item of -1
    // keeps the look in force: the initial -1 at first, then the 5 set before it at the end.
    for (const Row& row : std::vector<Row>{{-1, -1}, {3, 3}, {0, 0}, {5, 5}, {-1, 5}}) {
        form->SetRadioGroup1ItemIndex(row.item);
        const int saves = fakes.settings.saves;
        form->RadioGroup1Click();
        EXPECT_EQ(engine.currentLook(), row.look) << row.item;
        EXPECT_EQ(fakes.settings.saves, saves + 1);  // also when nothing changed on screen
    }
}

// Serves every picture from DrawnPictures except "e17", for which it returns nothing, so one
// picture of the set is missing.
class WithoutE17 final : public PictureSource {
public:
    std::optional<QImage> picture(std::string_view name) override {
        return name == "e17" ? std::nullopt : drawn.picture(name);
    }
    DrawnPictures drawn;
};

// A QtLooks built on this source is bound to the form and loaded directly. The test expects the
// missing picture to surface as std::runtime_error and the looks to stay not loaded.
TEST_F(LooksOnMainWindow, AMissingPictureReachesTheCaller) {
    WithoutE17 gap;
    QtLooks broken(engine, gap);
    broken.bind(*form);
    EXPECT_THROW(broken.loadToolbarImages(), std::runtime_error);
    EXPECT_FALSE(broken.loaded());
}

}  // namespace
}  // namespace korvane
