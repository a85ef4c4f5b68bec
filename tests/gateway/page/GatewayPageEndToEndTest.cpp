// An account saved in the window's gateway editor listens at once, and a real mail program sends through it
// to a real server that demands authentication.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include "LoopClient.h"
#include "ServerProcess.h"
#include "SmtpRecorderServer.h"
#include "WindowWithGatewayPage.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

TEST(GatewayPageEndToEnd, AccountSavedInTheEditorCarriesSwaksMailToAiosmtpd) {
    const uint16_t serverPort = test::FreeLoopbackPort();
    test::SmtpRecorderServer::Options options;
    options.authUser = "alice@example.org";
    options.authPassword = "pass word";
    options.authRequired = true;
    test::SmtpRecorderServer server(serverPort, options);

    test::WindowWithGatewayPage w;
    w.start();
    auto& ui = w.form.ui();
    ui.CheckBoxProtokoll->click();
    int localPort = test::FreePort();
    while (localPort == serverPort)  // the server's port was only found free, and is taken now
        localPort = test::FreePort();
    ui.cmdVelmora_Neu->click();
    QTest::keyClicks(ui.edtSMTPServer, "127.0.0.1");
    ui.edtSMTPPort->setText(QString::number(serverPort));
    QTest::keyClicks(ui.edtSMTPUsername, "alice@example.org");
    QTest::keyClicks(ui.edtSMTPPasswort, "pass word");
    ui.edtProgrammPort->setText(QString::number(localPort));
    ui.ComboBoxLogin->setCurrentIndex(1);  // AUTH LOGIN
    ui.cmdVelmora_Save->click();
    ASSERT_EQ(w.stored("1Active"), "1");

    QProcess swaks;
    swaks.setProcessChannelMode(QProcess::MergedChannels);
    test::ProgramEnd end(swaks);
    // swaks's own time-out, shorter than the test's wait, makes it say what it waited for in vain.
    swaks.start("swaks", {"--server", "127.0.0.1", "--port", QString::number(localPort), "--from",
                          "sender@example.org", "--to", "rcpt@example.net", "--header",
                          "Subject: via the page", "--timeout", "120"});
    const auto ended = end.wait(5 * 60 * 1000);
    if (!ended) {
        swaks.kill();
        swaks.waitForFinished(test::kPatienceMs);
    }
    const std::string transcript = swaks.readAll().toStdString();
    ASSERT_TRUE(ended) << transcript;
    ASSERT_EQ(swaks.exitCode(), 0) << transcript << server.process().LogTail();

    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].authUser, "alice@example.org");
    EXPECT_NE(messages[0].content.find("Subject: via the page"), std::string::npos);
    EXPECT_NE(messages[0].content.find(" [via Velmora 2.01, via.test]\r\n"), std::string::npos);

    // The traffic is in the log, the password is not.
    std::string log;
    for (const auto& line : w.form.logBuffer().lines())
        log += line + "\n";
    EXPECT_NE(log.find("Client:  AUTH LOGIN"), std::string::npos) << log;
    EXPECT_EQ(log.find("pass word"), std::string::npos) << log;
}

}  // namespace
}  // namespace korvane
