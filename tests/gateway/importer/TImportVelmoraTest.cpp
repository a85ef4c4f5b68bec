// The import dialog on the offscreen platform, and the Import button of the window driving it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "TImportVelmora.h"
#include "WindowWithGatewayPage.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

// Each text comes back as "T" followed by its id, so every assertion shows which id a caption
// uses.
const TextLookup kTexts = [](int id) { return "T" + std::to_string(id); };

// Finds a child by object name and type and throws when there is none, so a renamed widget fails
// with its name instead of through a null pointer.
template <typename T>
T* Find(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(name);
    if (found == nullptr)
        throw std::runtime_error(std::string("no ") + name);
    return found;
}

// The checkbox captions are the root names themselves, not texts looked up by id.
TEST(TImportVelmora, FormAndTexts) {
    TImportVelmora dialog(kTexts);
    EXPECT_EQ(dialog.objectName(), "ImportVelmora");
    EXPECT_EQ(dialog.size(), QSize(297, 113));
    EXPECT_EQ(dialog.windowTitle(), "T126");
    EXPECT_EQ(Find<QGroupBox>(dialog, "GroupBox1")->title(), "T127");
    EXPECT_EQ(Find<QPushButton>(dialog, "Button1")->text(), "T2");
    EXPECT_EQ(Find<QPushButton>(dialog, "Button2")->text(), "T128");
    EXPECT_EQ(Find<QCheckBox>(dialog, "CheckBox1")->text(), "HKEY_CURRENT_USER");
    EXPECT_EQ(Find<QCheckBox>(dialog, "CheckBox2")->text(), "HKEY_LOCAL_MACHINE");
}

// Each box is enabled only when its root is offered, both boxes start unticked, and Import is
// enabled exactly while some box is ticked.
TEST(TImportVelmora, BoxesFollowTheRootsAndImportFollowsTheBoxes) {
    const struct {
        bool user, machine;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        // std::to_string of a bool gives "0" or "1", so the trace reads like "10".
        SCOPED_TRACE(std::to_string(c.user) + std::to_string(c.machine));
        TImportVelmora dialog(kTexts);
        dialog.FormCreate(c.user, c.machine);
        auto* box1 = Find<QCheckBox>(dialog, "CheckBox1");
        auto* box2 = Find<QCheckBox>(dialog, "CheckBox2");
        auto* import = Find<QPushButton>(dialog, "Button2");
        EXPECT_EQ(box1->isEnabled(), c.user);
        EXPECT_EQ(box2->isEnabled(), c.machine);
        EXPECT_FALSE(box1->isChecked() || box2->isChecked());
        EXPECT_FALSE(import->isEnabled());
        for (QCheckBox* box : {box1, box2}) {
            if (!box->isEnabled())
                continue;
            // Each click toggles the box, and the Import button follows at once.
            box->click();
            EXPECT_TRUE(import->isEnabled());
            box->click();
            EXPECT_FALSE(import->isEnabled());
        }
    }
}

// Runs `act` on the dialog once it is shown modally, then returns what `exec` returned.
int ExecWith(TImportVelmora& dialog, const std::function<void(TImportVelmora&)>& act) {
    // exec runs a nested event loop, and a zero-delay timer fires inside it after the dialog is
    // shown, so act can drive the modal dialog. Capturing by reference holds because the timer
    // fires before exec returns.
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.exec();
}

// Return rejects even with a box ticked, so Import is not the default button. A second exec on the
// same dialog is accepted when Import is clicked.
TEST(TImportVelmora, EnterCancels) {
    TImportVelmora dialog(kTexts);
    dialog.FormCreate(true, true);
    EXPECT_EQ(ExecWith(dialog,
                       [](TImportVelmora& d) {
                           Find<QCheckBox>(d, "CheckBox1")->click();
                           QTest::keyClick(&d, Qt::Key_Return);
                       }),
              QDialog::Rejected);
    EXPECT_EQ(ExecWith(dialog, [](TImportVelmora& d) { Find<QPushButton>(d, "Button2")->click(); }),
              QDialog::Accepted);
}

// The Import button: the file chosen, the dialog ticked and confirmed, the accounts on the page.
TEST(TImportVelmora, ImportButtonOnTheWindow) {
    test::WindowWithGatewayPage w;
    w.start();
    w.fakes.dialogs.fileAnswer =
        w.dir
            .write("velmora.reg",
                   "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Ostrakin Software\\Velmora]\r\n"
                   "\"1Name\"=\"x\"\r\n\"1Server\"=\"smtp.example\"\r\n\"1Username\"=\"ann\"\r\n"
                   "\"1Port\"=\"587\"\r\n\"1LocalPort\"=\"2626\"\r\n")
            .string();
    // The timer fires inside the modal loop that the Import button opens, and it drives whichever
    // modal widget is active at that moment.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TImportVelmora*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Only the machine root holds the key, under Wow6432Node, so the user box cannot be
        // ticked.
        EXPECT_FALSE(Find<QCheckBox>(*dialog, "CheckBox1")->isEnabled());
        Find<QCheckBox>(*dialog, "CheckBox2")->click();
        Find<QPushButton>(*dialog, "Button2")->click();
    });
    // The click blocks in the modal dialog until the timer's clicks accept it, and then the import
    // runs.
    w.form.ui().cmdVelmora_Import->click();
    auto& list = *w.form.ui().Velmora_ListView;
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0).toStdString(), "smtp.example");
    // The account is saved with the local port from the file and as inactive.
    EXPECT_EQ(w.stored("1LocalPort"), "2626");
    EXPECT_EQ(w.stored("1Active"), "0");
    ASSERT_FALSE(w.fakes.dialogs.shown.empty());
    // The last box shown after the import is the T129 text.
    EXPECT_EQ(w.fakes.dialogs.shown.back().text, "T129");
}

// A file that is no export: an error box, and the page is as it was.
TEST(TImportVelmora, UnreadableFileIsShown) {
    // A file that fails to parse shows exactly one error box naming the file and the line, and the
    // list stays empty.
    test::WindowWithGatewayPage w;
    w.start();
    w.fakes.dialogs.fileAnswer = w.dir.write("notes.reg", "hello\n").string();
    w.form.ui().cmdVelmora_Import->click();
    ASSERT_EQ(w.fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(w.fakes.dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_NE(w.fakes.dialogs.shown[0].text.find("notes.reg: line 1"), std::string::npos);
    EXPECT_EQ(w.form.ui().Velmora_ListView->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace korvane
