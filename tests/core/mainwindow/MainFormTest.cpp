/*
 * Tests the real main window built from FakeParts: that each named control exists with its kind,
 * the designed layout, the start-up paths, closing and exiting, saving and clearing the log, and
 * the tray icon. Each test builds its own FakeParts and window. FakeLanguage's "T<id>" texts let a
 * check see which text id reached a dialog, a tip or a file request. The fake dialogs' queued
 * answers take the place of the user's button presses.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "FakeParts.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

using test::FakeParts;

// Every control that the program's texts, handlers and settings address by name, with its kind.
const std::pair<const char*, const char*> kControls[] = {
    {"PageControl1", "QTabWidget"},
    {"TabSheet1", "QWidget"},
    {"TabVelmora", "QWidget"},
    {"TabSheet3", "QWidget"},
    {"TabSheetVelmora5", "QWidget"},
    {"MainMenu1", "QMenuBar"},
    {"File1", "QMenu"},
    {"About1", "QMenu"},
    {"PopupMenu1", "QMenu"},
    {"Exit1", "QAction"},
    {"Help1", "QAction"},
    {"N1", "QAction"},
    {"About3", "QAction"},
    {"Show1", "QAction"},
    {"GetMail1", "QAction"},
    {"About2", "QAction"},
    {"N3", "QAction"},
    {"Exit2", "QAction"},
    // pull accounts
    {"GroupBox1", "QGroupBox"},
    {"GroupBox2", "QGroupBox"},
    {"Oskelt_ListView", "QTreeWidget"},
    {"ToolBar2", "QWidget"},
    {"cmdOskelt_Neu", "QToolButton"},
    {"cmdOskelt_Loeschen", "QToolButton"},
    {"cmdOskelt_Edit", "QToolButton"},
    {"cmdOskelt_Save", "QToolButton"},
    {"cmdOskelt_Abbrechen", "QToolButton"},
    {"cmdOskelt_Import", "QToolButton"},
    {"Label1", "QLabel"},
    {"Label2", "QLabel"},
    {"Label3", "QLabel"},
    {"Label5", "QLabel"},
    {"edtPopServer", "QLineEdit"},
    {"edtPopAccount", "QLineEdit"},
    {"edtPopPassword", "QLineEdit"},
    {"cbOskelt_Aktiv", "QCheckBox"},
    {"cbOskelt_SMTPServer", "QCheckBox"},
    {"lblOskelt_SMTPServer", "QLabel"},
    {"edtOskelt_SMTPServer", "QLineEdit"},
    {"cbOskelt_POPSocket", "QCheckBox"},
    {"lblOskelt_POPSocket", "QLabel"},
    {"edtOskelt_POPSocket", "QLineEdit"},
    {"cbOskelt_SMTPSocket", "QCheckBox"},
    {"lblOskelt_SMTPSocket", "QLabel"},
    {"edtOskelt_SMTPSocket", "QLineEdit"},
    {"cbOskelt_TimeOut", "QCheckBox"},
    {"lblOskelt_TimeOut", "QLabel"},
    {"edtOskelt_TimeOut", "QSpinBox"},
    {"cbOskelt_Recipient", "QCheckBox"},
    {"lblOskelt_Recipient", "QLabel"},
    {"edtOskelt_Recipient", "QLineEdit"},
    {"cbOskelt_RecipientField", "QCheckBox"},
    {"lblOskelt_RecipientField", "QLabel"},
    {"edtOskelt_RecipientField", "QLineEdit"},
    {"cbOskelt_ErrorEvents", "QCheckBox"},
    {"cbOskelt_WarningEvents", "QCheckBox"},
    {"cbOskelt_InfoEvents", "QCheckBox"},
    // gateway accounts
    {"GroupBox7", "QGroupBox"},
    {"GroupBox8", "QGroupBox"},
    {"Velmora_ListView", "QTreeWidget"},
    {"ToolBar5", "QWidget"},
    {"cmdVelmora_Neu", "QToolButton"},
    {"cmdVelmora_Loeschen", "QToolButton"},
    {"cmdVelmora_Edit", "QToolButton"},
    {"cmdVelmora_Save", "QToolButton"},
    {"cmdVelmora_Abbrechen", "QToolButton"},
    {"cmdVelmora_Import", "QToolButton"},
    {"lblServer", "QLabel"},
    {"lblPort", "QLabel"},
    {"lblBenutzer", "QLabel"},
    {"lblPasswort", "QLabel"},
    {"lblProgPort", "QLabel"},
    {"lblOpera", "QLabel"},
    {"lblEinmal", "QLabel"},
    {"lblLogin", "QLabel"},
    {"lblSpeichern", "QLabel"},
    {"cbVelmora_Aktiv", "QCheckBox"},
    {"cbVelmora_HELO", "QCheckBox"},
    {"cbVelmora_Passwort", "QCheckBox"},
    {"edtSMTPKonto", "QLineEdit"},
    {"edtSMTPServer", "QLineEdit"},
    {"edtSMTPPort", "QLineEdit"},
    {"edtSMTPUsername", "QLineEdit"},
    {"edtSMTPPasswort", "QLineEdit"},
    {"edtProgrammPort", "QLineEdit"},
    {"ComboBoxLogin", "QComboBox"},
    // settings
    {"GroupBox3", "QGroupBox"},
    {"SpinEdit1", "QSpinBox"},
    {"ToolButton10", "QToolButton"},
    {"ToolButton12", "QToolButton"},
    {"Label6", "QLabel"},
    {"Label7", "QLabel"},
    {"I_OnTimer_Active", "QLabel"},
    {"I_OnTimer_Waiting", "QLabel"},
    {"I_OnTimer_Inactive", "QLabel"},
    {"I_IsTimer_Active", "QLabel"},
    {"I_IsTimer_Waiting", "QLabel"},
    {"I_IsTimer_Inactive", "QLabel"},
    {"I_NoTimer_Active", "QLabel"},
    {"I_NoTimer_Waiting", "QLabel"},
    {"I_NoTimer_Inactive", "QLabel"},
    {"GroupBoxLng", "QGroupBox"},
    {"ComboBoxExLng", "QComboBox"},
    {"SpeedButtonLng", "QToolButton"},
    {"LabelLng", "QLabel"},
    {"GroupBox6", "QGroupBox"},
    {"CheckBoxLocalhost", "QCheckBox"},
    {"CheckBoxProtokoll", "QCheckBox"},
    {"CheckBoxIPConfig", "QCheckBox"},
    {"GroupBox5", "QGroupBox"},
    {"lblIP", "QLabel"},
    {"CEditIPAddr1", "QLineEdit"},
    {"cmdAddIP", "QToolButton"},
    {"cmdDelIP", "QToolButton"},
    {"ListViewIP", "QListWidget"},
    {"GroupBox4", "QGroupBox"},
    {"Panel1", "QLabel"},
    {"ToolButton1", "QToolButton"},
    {"ToolButton3", "QToolButton"},
    {"ToolButton5", "QToolButton"},
    {"ToolButton4", "QToolButton"},
    {"RadioGroup1", "QGroupBox"},
    // log
    {"MemoStatus", "QPlainTextEdit"},
    {"ToolBar7", "QWidget"},
    {"cmdSaveLog", "QToolButton"},
    {"cmdClearLog", "QToolButton"},
    {"Panel4", "QWidget"},
    {"CheckBoxLogTime", "QCheckBox"},
    {"CheckBoxLogDate", "QCheckBox"},
};

// findChildren must return exactly one object per name, so a duplicated name fails just as a
// missing one does. inherits accepts subclasses of the expected kind.
TEST(MainForm, EveryNamedControlExistsOnceWithItsKind) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    EXPECT_EQ(form.objectName(), "TKorvaneMainForm");
    for (const auto& [name, kind] : kControls) {
        const auto found = form.findChildren<QObject*>(QString::fromLatin1(name));
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_TRUE(found.front()->inherits(kind))
            << name << " is a " << found.front()->metaObject()->className();
    }
}

TEST(MainForm, LayoutOfPagesMenusAndWindow) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    auto& ui = form.ui();
    // The designed sizes, or what this platform's fonts need where that is more.
    EXPECT_EQ(form.minimumSize(), form.minimumSize().expandedTo(QSize(672, 340)));
    // For example, if fonts raise the minimum height to 400, the expected size is 672x400.
    EXPECT_EQ(form.size(), QSize(672, 383).expandedTo(form.minimumSize()));
    ASSERT_EQ(ui.PageControl1->count(), 4);
    EXPECT_EQ(ui.PageControl1->widget(0), ui.TabSheet1);
    EXPECT_EQ(ui.PageControl1->widget(1), ui.TabVelmora);
    EXPECT_EQ(ui.PageControl1->widget(2), ui.TabSheet3);
    EXPECT_EQ(ui.PageControl1->widget(3), ui.TabSheetVelmora5);
    EXPECT_EQ(ui.PageControl1->currentIndex(), 2);  // the settings page is active as designed
    EXPECT_EQ(ui.Oskelt_ListView->columnCount(), 3);
    EXPECT_EQ(ui.Velmora_ListView->columnCount(), 4);
    EXPECT_EQ(ui.SpinEdit1->minimum(), 1);
    EXPECT_EQ(ui.SpinEdit1->maximum(), 999999);
    EXPECT_TRUE(ui.ToolButton10->isCheckable());
    // GetMail1 starts hidden. The settings test shows it visible once an enabled pull account is
    // loaded.
    EXPECT_FALSE(ui.GetMail1->isVisible());
    EXPECT_EQ(ui.RadioGroup1->title(), "Style");
    EXPECT_EQ(ui.RadioGroup1->findChildren<QRadioButton*>().size(), 6);
    EXPECT_EQ(ui.ComboBoxLogin->count(), 3);
    EXPECT_EQ(ui.edtPopPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ui.edtSMTPPasswort->echoMode(), QLineEdit::Password);

    // The tray menu order is Show, Get mail, About, a separator, then Exit, at indexes 0 to 4.
    const QList<QAction*> tray = form.PopupMenu1()->actions();
    ASSERT_EQ(tray.size(), 5);
    EXPECT_EQ(tray[0], ui.Show1);
    EXPECT_EQ(tray[1], ui.GetMail1);
    EXPECT_EQ(tray[2], ui.About2);
    EXPECT_TRUE(tray[3]->isSeparator());
    EXPECT_EQ(tray[4], ui.Exit2);
    const QList<QAction*> help = ui.About1->actions();
    ASSERT_EQ(help.size(), 3);
    EXPECT_EQ(help[0], ui.Help1);
    EXPECT_EQ(help[0]->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(help[1]->isSeparator());
}

// Start-up with no arguments shows the window and shows the service state once. The tray tip is
// text id 9. Settings are loaded once and never saved, and no tray icon is added while the window
// is visible.
TEST(MainForm, StartUpShowsTheWindowWithTheServiceStateOnTheSettingsPage) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.endRequested());
    EXPECT_EQ(fakes.service.stateShown, 1);
    EXPECT_EQ(form.trayTip(), "T9");
    EXPECT_EQ(fakes.language.fullApplies, 2);  // once before anything, once with the chosen pack
    EXPECT_EQ(fakes.settings.loads, 1);
    EXPECT_EQ(fakes.settings.saves, 0);
    EXPECT_EQ(fakes.tray.adds, 0);
}

TEST(MainForm, ServiceStateFollowsThePageChange) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.ui().PageControl1->setCurrentIndex(0);
    form.ui().PageControl1->setCurrentIndex(2);
    EXPECT_EQ(fakes.service.stateShown, 2);
}

// Four arguments make a one-shot run. They go to the pull tool unchanged, the window stays hidden,
// settings are never read, and the tool's status 1 becomes the window's exit status.
TEST(MainForm, OneShotRunsThePullToolAndNeverShowsTheWindow) {
    FakeParts fakes;
    fakes.pullTool.exitStatus = 1;
    {
        TKorvaneMainForm form(fakes.parts());
        form.FormCreate({"pop.example", "anna", "pw", "/t:30"});
        EXPECT_TRUE(form.endRequested());
        EXPECT_EQ(1, form.exitStatus());  // the pull tool's, so a failed pull never passes for success
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(fakes.pullTool.runs,
              (std::vector<std::vector<std::string>>{{"pop.example", "anna", "pw", "/t:30"}}));
    EXPECT_EQ(fakes.settings.loads, 0);
    EXPECT_EQ(fakes.tray.adds, 0);
    EXPECT_EQ(fakes.tray.removes, 1);  // the icon is removed on every way out
}

TEST(MainForm, UnderTheServiceItStartsInTheTray) {
    FakeParts fakes;
    // Under the system account the window starts hidden, with a tray icon to bring it back.
    fakes.systemAccount = true;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(fakes.tray.adds, 1);
}

// A hidden window with no tray icon to bring it back could only be killed.
TEST(MainForm, UnderTheServiceWithoutANotificationAreaItStartsMinimised) {
    // With no notification area, a system-account start shows the window minimised instead of
    // hiding it.
    FakeParts fakes;
    fakes.systemAccount = true;
    fakes.tray.hasArea = false;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isMinimized());
}

// Answering No to the close question (text id 131, with Yes, No and Abort) makes close() return
// false. The window hides, the tray icon is added, and nothing is saved.
TEST(MainForm, ClosingAnsweredNoHidesIntoTheTray) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    fakes.dialogs.answers = {BoxButton::No};
    EXPECT_FALSE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(fakes.tray.adds, 1);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].text, "T131");
    EXPECT_EQ(fakes.dialogs.shown[0].kind, BoxKind::Confirmation);
    EXPECT_EQ(fakes.dialogs.shown[0].buttons,
              (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No, BoxButton::Abort}));
    EXPECT_EQ(fakes.settings.saves, 0);
}

// With no notification area, answering No minimises the window, because no icon could bring a
// hidden window back.
TEST(MainForm, WithoutANotificationAreaNoMinimisesInstead) {
    FakeParts fakes;
    fakes.tray.hasArea = false;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    fakes.dialogs.answers = {BoxButton::No};
    form.close();
    EXPECT_TRUE(form.isMinimized());
}

// Answering Abort keeps the window open and neither saves nor stops the service.
TEST(MainForm, ClosingAnsweredAbortChangesNothing) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    fakes.dialogs.answers = {BoxButton::Abort};
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(fakes.settings.saves, 0);
    EXPECT_EQ(fakes.service.stops, 0);
}

// Exit from the File menu asks nothing. It saves once, stops the service once and hides the
// window.
TEST(MainForm, ExitMenuEndsWithoutAQuestion) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    form.ui().Exit1->trigger();
    EXPECT_TRUE(fakes.dialogs.shown.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(fakes.settings.saves, 1);
    EXPECT_EQ(fakes.service.stops, 1);
}

TEST(MainForm, AFailedSaveKeepsTheWindowOpenAndShowsTheError) {
    // Every save throws, which lets the test check the error path of exiting.
    class FailingSettings final : public SettingsStore {
    public:
        void loadSettings() override {}
        void saveSettings() override { throw std::runtime_error("cannot write /x/Korvane.ini"); }
    } failing;
    FakeParts fakes;
    MainFormParts parts = fakes.parts();
    parts.settings = &failing;
    TKorvaneMainForm form(parts);
    form.FormCreate({});
    // When the save fails, the exit stops. The window stays visible, the service keeps running,
    // and the exception's text is shown with the program name as its title.
    form.ui().Exit2->trigger();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(fakes.service.stops, 0);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].text, "cannot write /x/Korvane.ini");
    EXPECT_EQ(fakes.dialogs.shown[0].title, "Korvane");
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

TEST(MainFormLog, SaveAsksForAFileInTheProgramFolderAndWritesTheLog) {
    test::TempDir dir;
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.AddToLog("ACCOUNT: anna@pop.example\rOK");
    fakes.dialogs.fileAnswer = (dir / "saved.log").string();
    form.ui().cmdSaveLog->click();
    ASSERT_EQ(fakes.dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& request = fakes.dialogs.fileRequests[0];
    EXPECT_EQ(request.title, "T93");
    EXPECT_EQ(request.folder, "/opt/korvane");
    EXPECT_EQ(request.proposedName, "Korvane*.log");
    EXPECT_EQ(request.defaultSuffix, "log");
    EXPECT_EQ(request.filters,
              (std::vector<std::pair<std::string, std::string>>{{"T94", "*.log"}, {"T95", "*"}}));
    EXPECT_EQ(test::TempDir::read(dir / "saved.log"), "ACCOUNT: anna@pop.example\r\nOK\r\n");
    EXPECT_TRUE(fakes.dialogs.shown.empty());
}

TEST(MainFormLog, CancelledSaveWritesNothingAndAFailedOneSaysWhy) {
    test::TempDir dir;
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.AddToLog("line");
    // No fileAnswer is set yet, which counts as a cancelled dialog: nothing is written and no
    // message appears.
    form.ui().cmdSaveLog->click();
    EXPECT_TRUE(fakes.dialogs.shown.empty());

    // The answer puts saved.log under an ordinary file, so writing must fail. The warning has
    // title T9, its text starts with "T96\r", and the log keeps its one entry.
    const auto file = dir.write("file", "x");
    fakes.dialogs.fileAnswer = (file / "saved.log").string();
    form.ui().cmdSaveLog->click();
    ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs.shown[0].title, "T9");
    EXPECT_EQ(fakes.dialogs.shown[0].kind, BoxKind::Warning);
    EXPECT_EQ(fakes.dialogs.shown[0].text.rfind("T96\r", 0), 0u) << fakes.dialogs.shown[0].text;
    EXPECT_EQ(form.logBuffer().size(), 1u);
}

TEST(MainFormLog, ClearEmptiesTheLogAndTheSwitchesSaveTheGatewaySection) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.AddToLog("a\rb");
    // Clearing empties both the log buffer and the visible memo.
    form.ui().cmdClearLog->click();
    EXPECT_EQ(form.logBuffer().size(), 0u);
    EXPECT_EQ(form.ui().MemoStatus->document()->isEmpty(), true);

    // setChecked and click both reach the handler. Each switch updates the form state and saves
    // the gateway section once, giving 2 saves.
    form.ui().CheckBoxLogDate->setChecked(true);
    EXPECT_TRUE(form.formState().LogDate);
    form.ui().CheckBoxLogTime->click();
    EXPECT_TRUE(form.formState().LogTime);
    EXPECT_EQ(fakes.gateways.saves, 2);
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// The steps run in sequence, and each starts from the state the previous one left, so their order
// matters.
TEST(MainFormTray, EventTable) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    ASSERT_TRUE(form.isVisible());

    // Minimise (as the window manager does it): hidden, icon added.
    form.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.formState().TrayIconShown);
    EXPECT_EQ(fakes.tray.calls, std::vector<std::string>{"add"});
    EXPECT_EQ(fakes.tray.lastTip, "T9");
    EXPECT_EQ(fakes.tray.shown, TrayPicture::I_NoTimer_Inactive);

    // Double click: shown again, icon removed.
    fakes.tray.events.doubleClicked();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
    EXPECT_FALSE(form.formState().TrayIconShown);
    EXPECT_EQ(fakes.tray.calls.back(), "remove");

    // The notification area appears again while the window is shown: icon added, window unchanged.
    fakes.tray.events.hostAppeared();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.formState().TrayIconShown);
    EXPECT_EQ(fakes.tray.calls.back(), "add");

    // Show from the tray menu: icon removed.
    form.ui().Show1->trigger();
    EXPECT_FALSE(form.formState().TrayIconShown);
    EXPECT_EQ(fakes.tray.calls.back(), "remove");
}

TEST(MainFormTray, PictureChangesOnlyTheRecordUntilTheIconIsShown) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    // UpdateTrayIcon derives the picture from the timer button and PullRunning. With the timer off
    // and a pull running it is I_OnTimer_Waiting. While no icon is shown, only the record changes
    // and the tray gets no call.
    form.formState().PullRunning = true;
    form.UpdateTrayIcon();
    EXPECT_EQ(form.trayPicture(), TrayPicture::I_OnTimer_Waiting);
    EXPECT_TRUE(fakes.tray.calls.empty());

    form.ui().ToolButton10->setChecked(true);
    form.formState().PullRunning = false;
    // With the timer on, no pull running and the icon marked as shown, the picture becomes
    // I_IsTimer_Waiting, and the tray gets exactly one modify call.
    form.formState().TrayIconShown = true;
    form.UpdateTrayIcon();
    EXPECT_EQ(fakes.tray.calls, std::vector<std::string>{"modify"});
    EXPECT_EQ(fakes.tray.shown, TrayPicture::I_IsTimer_Waiting);
}

TEST(MainFormTray, HiddenPictureControlsHoldTheNinePictures) {
    FakeParts fakes;
    TKorvaneMainForm form(fakes.parts());
    // Three of the nine picture labels are checked. Each must be hidden within the window yet hold
    // a 16x16 pixmap.
    for (const char* name : {"I_OnTimer_Active", "I_IsTimer_Waiting", "I_NoTimer_Inactive"}) {
        auto* label = form.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->isVisibleTo(&form)) << name;
        EXPECT_EQ(label->pixmap().size(), QSize(16, 16)) << name;
    }
}

// With no notification area, minimising leaves the window minimised and adds no icon.
TEST(MainFormTray, WithoutANotificationAreaMinimiseStaysAMinimise) {
    FakeParts fakes;
    fakes.tray.hasArea = false;
    TKorvaneMainForm form(fakes.parts());
    form.FormCreate({});
    form.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(form.isMinimized());
    EXPECT_EQ(fakes.tray.adds, 0);
}

}  // namespace
}  // namespace korvane
