// The gateway page on the offscreen main window: what the user's clicks and typing do, the window's
// start-up loading the accounts, and the status timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "LoopClient.h"
#include "SixLooks.h"
#include "SkinEngine.h"
#include "WindowWithGatewayPage.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

using test::Section;
using test::SpinUntil;
using test::WindowWithGatewayPage;

// The line edit's text as std::string, for direct comparison with stored settings values.
std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// The gateway tab is found by indexOf, so the check holds wherever the tab sits in PageControl1.
std::string Caption(Ui::TKorvaneMainForm& ui) {
    return ui.PageControl1->tabText(ui.PageControl1->indexOf(ui.TabVelmora)).toStdString();
}

TEST(QtGatewayPage, StartUpLoadsListsAndStartsTheAccounts) {
    WindowWithGatewayPage w;
    const int port = test::FreePort();
    // The first account is active on a free loopback port; the second has no Active key. The
    // logging, log date and address list switches are on, with one pattern.
    w.start(Section({"1Name=acc1", "1Server=smtp.example", "1Username=alice", "1Port=587",
                     "1LocalPort=" + std::to_string(port), "1Active=1", "2Server=b", "2Username=bob",
                     "UseProtocol=1", "LogDate=1", "IPConfig=1", "IP1=127.0.0.1"}));
    auto& ui = w.form.ui();
    ASSERT_EQ(ui.Velmora_ListView->topLevelItemCount(), 2);
    const QTreeWidgetItem* row = ui.Velmora_ListView->topLevelItem(0);
    EXPECT_EQ(row->text(0).toStdString(), "smtp.example");
    EXPECT_EQ(row->text(1).toStdString(), "alice");
    EXPECT_EQ(row->text(2).toStdString(), "587");
    // The row's picture is read through the view's picture role.
    EXPECT_EQ(row->data(0, QtGatewayPageView::kPictureRole).toInt(), kGatewayActivePicture);
    EXPECT_TRUE(ui.CheckBoxProtokoll->isChecked());
    EXPECT_TRUE(ui.CheckBoxLogDate->isChecked());
    EXPECT_TRUE(w.form.formState().UseProtocol && w.form.formState().LogDate);
    EXPECT_TRUE(ui.CheckBoxIPConfig->isChecked());
    // With the address list on, the localhost switch is disabled.
    EXPECT_FALSE(ui.CheckBoxLocalhost->isEnabled());
    ASSERT_EQ(ui.ListViewIP->count(), 1);
    EXPECT_EQ(ui.ListViewIP->item(0)->data(QtGatewayPageView::kPictureRole).toInt(), kPatternPicture);
    EXPECT_FALSE(ui.edtSMTPServer->isEnabled()) << "the editor is cleared and locked after the load";

    // The active account listens, admits this machine by the list, and logs its traffic.
    test::LoopClient client(port);
    EXPECT_TRUE(client.waitFor("220 Velmora ready\r\n"));
    client.send("NOOP\r\n");
    EXPECT_TRUE(client.waitFor("500 Syntax error"));
    // The log line is polled with SpinUntil rather than checked once, since it may appear after
    // the reply has arrived.
    EXPECT_TRUE(SpinUntil([&] {
        for (const auto& line : w.form.logBuffer().lines())
            if (line == "Client:  NOOP")
                return true;
        return false;
    })) << "the mail program's line in the log";
    // Neither the start-up nor the session raised any dialog.
    EXPECT_TRUE(w.fakes.dialogs.shown.empty());
}

TEST(QtGatewayPage, AddTypeAndSaveStartsTheAccountAndStoresIt) {
    WindowWithGatewayPage w;
    w.start();
    auto& ui = w.form.ui();
    const int port = test::FreePort();
    // New opens an empty, enabled editor with the local port preset to 25 and locks the account
    // list while editing; the port field is cleared first because keyClicks appends to what is
    // there.
    ui.cmdVelmora_Neu->click();
    ASSERT_TRUE(ui.edtSMTPServer->isEnabled());
    EXPECT_FALSE(ui.Velmora_ListView->isEnabled());
    EXPECT_EQ(Text(ui.edtProgrammPort), "25");
    QTest::keyClicks(ui.edtSMTPServer, "smtp.example");
    QTest::keyClicks(ui.edtSMTPUsername, "dora");
    QTest::keyClicks(ui.edtSMTPPasswort, "ge heim");
    ui.edtProgrammPort->clear();
    QTest::keyClicks(ui.edtProgrammPort, QString::number(port));
    // Index 2 of the login combo is the one stored as lCramMD5, as the check below shows.
    ui.ComboBoxLogin->setCurrentIndex(2);
    ui.cmdVelmora_Save->click();

    ASSERT_EQ(ui.Velmora_ListView->topLevelItemCount(), 1);
    EXPECT_TRUE(ui.Velmora_ListView->isEnabled());
    // After the save the list is usable again, nothing is selected, and the editor is empty.
    EXPECT_TRUE(ui.Velmora_ListView->selectedItems().isEmpty());
    EXPECT_EQ(Text(ui.edtSMTPServer), "");
    EXPECT_EQ(w.stored("1Server"), "smtp.example");
    EXPECT_EQ(w.stored("1Login"), "lCramMD5");
    // The stored password equals a fresh scramble of the typed text, so it is kept scrambled, not
    // in plain text.
    EXPECT_EQ(w.stored("1Password"), w.scrambler.Scramble("ge heim", kScramble));
    test::LoopClient client(port);
    EXPECT_TRUE(client.waitFor("220 Velmora ready\r\n")) << "listening after the save";

    // A click on the row shows it locked; Edit opens it, unticking Active and saving stops the listener.
    ui.Velmora_ListView->setCurrentItem(ui.Velmora_ListView->topLevelItem(0));
    // Selecting the row fills the editor, including the login index, but leaves its fields
    // disabled.
    EXPECT_EQ(Text(ui.edtSMTPUsername), "dora");
    EXPECT_EQ(ui.ComboBoxLogin->currentIndex(), 2);
    EXPECT_FALSE(ui.edtSMTPUsername->isEnabled());
    ui.cmdVelmora_Edit->click();
    ui.cbVelmora_Aktiv->click();
    ui.cmdVelmora_Save->click();
    EXPECT_EQ(w.stored("1Active"), "0");
    // Saving the unticked account writes Active=0 and closes the session the client still holds
    // open.
    EXPECT_TRUE(client.waitClosed()) << "its sessions are cut";
}

TEST(QtGatewayPage, RemoveAsksFirst) {
    WindowWithGatewayPage w;
    w.start(Section({"1Server=a", "1Username=u", "2Server=b", "2Username=v"}));
    auto& ui = w.form.ui();
    ui.Velmora_ListView->setCurrentItem(ui.Velmora_ListView->topLevelItem(1));
    // The fake dialogs answer the confirmation with the queued Yes; without it the removal would
    // not go ahead.
    w.fakes.dialogs.answers = {BoxButton::Yes};
    ui.cmdVelmora_Loeschen->click();
    ASSERT_EQ(ui.Velmora_ListView->topLevelItemCount(), 1);
    EXPECT_EQ(ui.Velmora_ListView->topLevelItem(0)->text(0).toStdString(), "a");
    EXPECT_EQ(w.fakes.dialogs.shown.back().text, "T88");
    // The remaining account is renumbered, so no second account is left in the file.
    EXPECT_FALSE(w.stored("2Server"));
}

// Collects the first-column texts of the tree's rows, in order.
std::vector<std::string> Captions(const QTreeWidget& list) {
    std::vector<std::string> captions;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        captions.push_back(list.topLevelItem(i)->text(0).toStdString());
    return captions;
}

// Collects the texts of the list's items, in order.
std::vector<std::string> Captions(const QListWidget& list) {
    std::vector<std::string> captions;
    for (int i = 0; i < list.count(); ++i)
        captions.push_back(list.item(i)->text().toStdString());
    return captions;
}

// Each removal takes exactly the row the user chose; the first remaining row is selected after it and
// nothing else, so the next removal is of a row the user sees selected.
TEST(QtGatewayPage, RemovingFromEitherListTakesOnlyTheChosenRow) {
    struct Case {
        int chosen;
        std::vector<std::string> left;
    };
    // Each case removes row 0, 1 or 2 out of a, b and c. For example, chosen 1 leaves a and c,
    // stored as 1Server=a and 2Server=c, with 3Server removed.
    const Case cases[] = {{0, {"b", "c"}}, {1, {"a", "c"}}, {2, {"a", "b"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        WindowWithGatewayPage w;
        w.start(Section({"1Server=a", "1Username=u", "2Server=b", "2Username=v", "3Server=c", "3Username=w",
                         "IPConfig=1", "IP1=a", "IP2=b", "IP3=c"}));
        auto& ui = w.form.ui();

        ui.Velmora_ListView->setCurrentItem(ui.Velmora_ListView->topLevelItem(c.chosen));
        w.fakes.dialogs.answers = {BoxButton::Yes};
        ui.cmdVelmora_Loeschen->click();
        EXPECT_EQ(Captions(*ui.Velmora_ListView), c.left);
        ASSERT_EQ(ui.Velmora_ListView->selectedItems().size(), 1);
        EXPECT_EQ(ui.Velmora_ListView->selectedItems()[0], ui.Velmora_ListView->topLevelItem(0));
        EXPECT_EQ(w.stored("1Server"), c.left[0]);
        EXPECT_EQ(w.stored("2Server"), c.left[1]);
        EXPECT_FALSE(w.stored("3Server"));

        // The same choice on the address list: after the deletion the first remaining pattern is
        // selected and shown in the edit field, and the IP keys are renumbered.
        ui.ListViewIP->setCurrentItem(ui.ListViewIP->item(c.chosen));
        ui.cmdDelIP->click();
        EXPECT_EQ(Captions(*ui.ListViewIP), c.left);
        ASSERT_EQ(ui.ListViewIP->selectedItems().size(), 1);
        EXPECT_EQ(ui.ListViewIP->selectedItems()[0], ui.ListViewIP->item(0));
        EXPECT_EQ(Text(ui.CEditIPAddr1), c.left[0]);
        EXPECT_EQ(w.stored("IP2"), c.left[1]);
        EXPECT_FALSE(w.stored("IP3"));
    }
}

void ImportChoosingCurrentUser(WindowWithGatewayPage& w) {
    // The import dialog is modal, so the click does not return until it closes. The zero-delay
    // timer is queued before the click, runs inside the dialog's event loop, ticks CheckBox1 and
    // presses Button2.
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox*>("CheckBox1")->click();
        dialog->findChild<QPushButton*>("Button2")->click();
    });
    w.form.ui().cmdVelmora_Import->click();
}

// What the settings file holds stays as it is through the editor and an import, bytes that are no UTF-8
// and a password with a line break included.
TEST(QtGatewayPage, StoredBytesSurviveEditSaveAndAReimport) {
    WindowWithGatewayPage w;
    // The first password mixes a line break with a byte that is not UTF-8; the second holds only a
    // line break.
    const std::string latin1Password = "a\nb\xE4";
    const std::string password = "x\ny";
    w.start(Section({"1Name=\xE4pfel", "1Server=sm\xFCtp", "1Username=\xE4pfel",
                     "1Password=" + w.scrambler.Scramble(latin1Password, kScramble), "1LocalPort=2601",
                     "2Name=n2", "2Server=smtp.example", "2Username=ann",
                     "2Password=" + w.scrambler.Scramble(password, kScramble), "2LocalPort=2602"}));
    auto& ui = w.form.ui();
    // The list shows the server name as text converted from the stored bytes, while the file keeps
    // the bytes themselves.
    EXPECT_EQ(ui.Velmora_ListView->topLevelItem(0)->text(0), QString::fromUtf8("sm\u00FCtp"));
    // Edit then Save with no change rewrites each account from what the editor shows; the checks
    // below prove the rewrite keeps names and passwords byte for byte.
    for (int row : {0, 1}) {
        ui.Velmora_ListView->setCurrentItem(ui.Velmora_ListView->topLevelItem(row));
        ui.cmdVelmora_Edit->click();
        ui.cmdVelmora_Save->click();
    }
    EXPECT_EQ(w.stored("1Name"), "\xE4pfel");
    EXPECT_EQ(w.stored("1Server"), "sm\xFCtp");
    EXPECT_EQ(w.stored("1Username"), "\xE4pfel");
    // Scrambling with kUnscramble turns the stored value back into the password for comparison.
    EXPECT_EQ(w.scrambler.Scramble(w.stored("1Password").value_or(""), kUnscramble), latin1Password);
    EXPECT_EQ(w.scrambler.Scramble(w.stored("2Password").value_or(""), kUnscramble), password);

    // The other product's copy of the second account, and one whose user name holds a line break, which
    // a settings line cannot: imported twice, each is one account, and the stored password stays.
    w.fakes.dialogs.fileAnswer =
        w.dir
            .write("velmora.reg",
                   "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora]\r\n"
                   "\"1Name\"=\"x\"\r\n\"1Server\"=\"smtp.example\"\r\n\"1Username\"=\"ann\"\r\n"
                   "\"1Port\"=\"25\"\r\n\"1LocalPort\"=\"2602\"\r\n"
                   "\"2Name\"=\"y\"\r\n\"2Server\"=\"smtp.example\"\r\n\"2Username\"=hex(1):75,0a,76,00\r\n"
                   "\"2Port\"=\"25\"\r\n\"2LocalPort\"=\"2603\"\r\n")
            .string();
    ImportChoosingCurrentUser(w);
    ImportChoosingCurrentUser(w);
    // The captions are compared as UTF-8, which toStdString produces; the first account's bytes
    // appear here in that form.
    EXPECT_EQ(Captions(*ui.Velmora_ListView),
              (std::vector<std::string>{"sm\xC3\xBCtp", "smtp.example", "smtp.example"}));
    EXPECT_EQ(w.scrambler.Scramble(w.stored("2Password").value_or(""), kUnscramble), password);
    // The imported account with the line break lands as the third account, and the second import
    // adds no fourth.
    EXPECT_EQ(w.stored("3Username"), "u");
    EXPECT_FALSE(w.stored("4Server"));
    // The import leaves the first account's stored bytes untouched.
    EXPECT_EQ(w.stored("1Name"), "\xE4pfel");
}

TEST(QtGatewayPage, SecurityGroupByClicksAndTyping) {
    WindowWithGatewayPage w;
    w.start();
    auto& ui = w.form.ui();
    // A fresh start also has the address list off, so its caption is not active.
    EXPECT_TRUE(ui.CheckBoxLocalhost->isChecked()) << "a fresh installation serves only this machine";
    EXPECT_FALSE(ui.GroupBox5->property("captionActive").toBool());

    ui.CheckBoxIPConfig->click();
    EXPECT_FALSE(ui.CheckBoxLocalhost->isEnabled());
    EXPECT_TRUE(ui.GroupBox5->property("captionActive").toBool());
    ui.cmdAddIP->click();
    // Add with an empty field only beeps and stores nothing.
    EXPECT_EQ(w.fakes.dialogs.beeps, 1) << "nothing typed yet";
    QTest::keyClicks(ui.CEditIPAddr1, "10.0.X.0");
    EXPECT_TRUE(ui.cmdAddIP->isEnabled());
    ui.cmdAddIP->click();
    ASSERT_EQ(ui.ListViewIP->count(), 1);
    EXPECT_EQ(w.stored("IP1"), "10.0.X.0");
    EXPECT_EQ(w.stored("IPConfig"), "1");
    // The pattern takes effect in the running filter as soon as it is added.
    EXPECT_TRUE(w.binding.filter().CheckIP("10.0.3.4"));

    // Switching the list off enables the localhost box again, so its click can untick it; the new
    // value is written at once.
    ui.CheckBoxIPConfig->click();
    ui.CheckBoxLocalhost->click();
    EXPECT_EQ(w.stored("OnlyLocalhost"), "0");
    ui.CheckBoxProtokoll->click();
    EXPECT_EQ(w.stored("UseProtocol"), "1");
    EXPECT_TRUE(w.form.formState().UseProtocol);
    // The log page's switches are saved in the gateway section too, through the window's own handlers.
    ui.CheckBoxLogTime->click();
    EXPECT_EQ(w.stored("LogTime"), "1");
}

// The address list's caption is grey while the list is off, in every look, when the list is switched and
// when the look changes either way: the looks colour captions with their style sheets, which a colour merely
// set on the box loses to.
TEST(QtGatewayPage, AddressListCaptionIsGreyWhileTheListIsOffInEveryLook) {
    WindowWithGatewayPage w;
    w.start();
    auto& ui = w.form.ui();
    SkinEngine engine;
    // The colour the group box will actually paint its caption with, read from its resolved
    // palette.
    auto colour = [](const QGroupBox* box) {
        return box->palette().color(QPalette::WindowText).name().toStdString();
    };
    bool listOn = false;
    // Look 0 is the main skin, and look n is additional skin n-1. Each iteration clicks the list
    // switch, so the list alternates on and off across looks, and both states are checked right
    // after a change of look.
    for (int look = 0; look < kLookCount; ++look) {
        SCOPED_TRACE("look " + std::to_string(look) + (listOn ? ", list on" : ", list off"));
        look == 0 ? engine.useMainSkin() : engine.useAdditionalSkin(look - 1);
        const std::string grey =
            LookNumber(look).palette.color(QPalette::Disabled, QPalette::WindowText).name().toStdString();
        // Active, it reads like the caption of the group around it.
        const std::string active = colour(ui.GroupBox6);
        // The active and grey colours must differ, or the checks below could not tell the states
        // apart.
        ASSERT_NE(active, grey);
        EXPECT_EQ(colour(ui.GroupBox5), listOn ? active : grey) << "after the change of look";
        ui.CheckBoxIPConfig->click();
        listOn = !listOn;
        EXPECT_EQ(colour(ui.GroupBox5), listOn ? active : grey) << "after a click";
    }
}

TEST(QtGatewayPage, StatusTimerShowsTheGatewaysState) {
    WindowWithGatewayPage w;
    w.start();
    auto& ui = w.form.ui();
    // The timer runs every 50 ms from start-up on, without any action by the user.
    EXPECT_EQ(w.binding.TimerStatus().interval(), 50);
    EXPECT_TRUE(w.binding.TimerStatus().isActive());
    ASSERT_TRUE(SpinUntil([&] { return w.form.formState().GatewayStatus == TStatus::sInaktiv; }))
        << "the timer shows no active gateway";

    ui.cmdVelmora_Neu->click();
    QTest::keyClicks(ui.edtSMTPServer, "s");
    QTest::keyClicks(ui.edtSMTPUsername, "u");
    ui.edtProgrammPort->setText(QString::number(test::FreePort()));
    ui.cmdVelmora_Save->click();
    // The saved account on a free port is active and waiting, so the combined status moves from
    // inactive to offline.
    ASSERT_TRUE(SpinUntil([&] { return w.form.formState().GatewayStatus == TStatus::sOffline; }))
        << "the timer shows the saved gateway waiting";
    // The caption and picture are those of the waiting state.
    EXPECT_EQ(Caption(ui), "T16 (T90)");
    EXPECT_EQ(ui.TabVelmora->property("imageIndex").toInt(), kPageWaitingPicture);
}

// A failed write of the settings file is shown in a box; the window goes on.
TEST(QtGatewayPage, FailedWriteIsShown) {
    WindowWithGatewayPage w;
    w.start();
    // Replacing the file with a folder of the same name makes every later write fail.
    std::filesystem::remove(w.file());
    std::filesystem::create_directory(w.file());  // the file's name now belongs to a folder
    // The protocol switch saves at once, so the failure shows an Error box whose text names the
    // settings file.
    w.form.ui().CheckBoxProtokoll->click();
    ASSERT_FALSE(w.fakes.dialogs.shown.empty());
    EXPECT_EQ(w.fakes.dialogs.shown.back().kind, BoxKind::Error);
    EXPECT_NE(w.fakes.dialogs.shown.back().text.find("Korvane.ini"), std::string::npos);
}

}  // namespace
}  // namespace korvane
