// Korvane's window pulls a real POP3 mailbox through the real pull tool into a real SMTP server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "DovecotPop3Server.h"
#include "FakeParts.h"
#include "PrivateNetwork.h"
#include "PullRunner.h"
#include "SmtpRecorderServer.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

// The body has a line starting with "..", which must pass the transfer's dot handling unchanged
// both ways.
std::string Message(int n) {
    return "From: Sender " + std::to_string(n) + " <sender" + std::to_string(n) +
           "@example.test>\r\nTo: Box <box@example.test>\r\nSubject: number " + std::to_string(n) +
           "\r\n\r\nbody " + std::to_string(n) + "\r\n..a line that starts with a dot\r\n";
}

class PullJobEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        // Skips the test, with the reason given, where the private network cannot be entered.
        if (const std::string why = test::EnterPrivateNetwork(); !why.empty())
            GTEST_SKIP() << why;
        // Dovecot on port 110 with a password holding a blank, so it must reach the tool as one
        // argument.
        dovecot = std::make_unique<test::DovecotPop3Server>(110, "anna", "geheim wort");
        smtp = std::make_unique<test::SmtpRecorderServer>(25);
        for (int n = 1; n <= 3; ++n)
            dovecot->mailbox().Add(Message(n));

        // The runner gets the built tool's bytes, not its path.
        oskelt = test::TempDir::read(std::string(KORVANE_BIN_DIR) + "/Oskelt");
        runner = std::make_unique<PullRunner>(oskelt, workFolder.path().string(), fakes.dialogs);
        MainFormParts parts = fakes.parts();
        parts.pullTool = runner.get();
        // Identity unscramble: rows carry their passwords in clear.
        parts.unscramble = [](const std::string& stored) { return stored; };
        form = std::make_unique<TKorvaneMainForm>(parts);
        form->FormCreate({});
        // An active account on the local Dovecot, and an inactive one that must never be
        // contacted.
        form->AddPullAccountRow({"127.0.0.1", "anna", "/t:20", "geheim wort", kPullAccountActivePicture});
        form->AddPullAccountRow({"pop.example.test", "bob", "", "x", kPullAccountInactivePicture});
    }

    std::string logText() const {
        std::string all;
        for (const auto& line : form->logBuffer().lines())
            all += line + "\n";
        return all;
    }

    // Runs the event loop until the log holds `entries` job entries, or three minutes pass.
    bool waitForJobs(int entries) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 180000) {
            // Handles events in 50 ms slices so the runner's signals and timers are served.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            int seen = 0;
            for (const auto& line : form->logBuffer().lines())
                seen += line == "ACCOUNT: bob@pop.example.test";
            if (seen >= entries && !form->formState().PullRunning)
                return true;
        }
        return false;
    }

    test::FakeParts fakes;
    test::TempDir workFolder;
    std::unique_ptr<test::DovecotPop3Server> dovecot;
    std::unique_ptr<test::SmtpRecorderServer> smtp;
    std::string oskelt;
    std::unique_ptr<PullRunner> runner;
    std::unique_ptr<TKorvaneMainForm> form;
};

TEST_F(PullJobEndToEnd, TestButtonEmptiesTheMailboxIntoTheSmtpServer) {
    // ToolButton12 starts one job right away.
    form->ui().ToolButton12->click();
    ASSERT_TRUE(waitForJobs(1)) << logText();

    const std::string log = logText();
    EXPECT_NE(log.find("ACCOUNT: anna@127.0.0.1\n"), std::string::npos) << log;
    // The inactive account is logged with "[Disabled]" under its entry.
    EXPECT_NE(log.find("ACCOUNT: bob@pop.example.test\n[Disabled]\n"), std::string::npos) << log;
    // After the job, the fourth tab is shown.
    EXPECT_EQ(form->ui().PageControl1->currentIndex(), 3);
    EXPECT_TRUE(form->ui().ToolButton12->isEnabled());
    EXPECT_TRUE(fakes.dialogs.shown.empty());

    const auto received = smtp->Messages();
    ASSERT_EQ(received.size(), 3u) << log;
    for (int n = 1; n <= 3; ++n) {
        // The content matches the original exactly, the dotted line included.
        EXPECT_EQ(received[static_cast<std::size_t>(n - 1)].content, Message(n));
        // The envelope sender matches each message's From address.
        EXPECT_EQ(received[static_cast<std::size_t>(n - 1)].mailFrom,
                  "sender" + std::to_string(n) + "@example.test");
    }
    // The job leaves the mailbox empty.
    EXPECT_EQ(dovecot->mailbox().Count(), 0u);
}

TEST_F(PullJobEndToEnd, TheTimerRunsTheJobByItself) {
    // The timer interval is set to 1 before ToolButton10 switches the timer on.
    form->ui().SpinEdit1->setValue(1);
    form->ui().ToolButton10->click();
    ASSERT_TRUE(form->Timer1()->isActive());
    ASSERT_TRUE(waitForJobs(1)) << logText();
    EXPECT_EQ(smtp->Messages().size(), 3u) << logText();
    EXPECT_EQ(dovecot->mailbox().Count(), 0u);
    EXPECT_TRUE(form->Timer1()->isActive());  // back on after the job

    // A second job finds the mailbox empty and delivers nothing twice.
    dovecot->mailbox().Add(Message(4));
    // Waits for a second entry of bob, that is, a second job.
    ASSERT_TRUE(waitForJobs(2)) << logText();
    ASSERT_EQ(smtp->Messages().size(), 4u);
    EXPECT_EQ(smtp->Messages()[3].content, Message(4));
}

TEST_F(PullJobEndToEnd, AnOptionValueWithABlankGivesTheUsageTextNotALogin) {
    // Split at the blank, "relay" would have been sent as the password.
    form->AddPullAccountRow({"127.0.0.1", "erik", "/s:my relay", "geheim wort", kPullAccountActivePicture});
    form->ui().ToolButton12->click();
    ASSERT_TRUE(waitForJobs(1)) << logText();
    const std::string log = logText();
    // The tool prints its usage text in place of logging in.
    EXPECT_NE(log.find("ACCOUNT: erik@127.0.0.1\noskelt v1.05\n\nusage:\n"), std::string::npos) << log;
    EXPECT_EQ(smtp->Messages().size(), 3u);  // anna's account still moves its mail
}

TEST_F(PullJobEndToEnd, ATemporaryFolderThatTakesNoRunFolderRunsNothingAndShowsNoBox) {
    // A temporary folder that cannot exist, so no run folder can be made in it.
    PullRunner nowhere(oskelt, workFolder.path().string(), fakes.dialogs, "/nonexistent/tmp");
    MainFormParts parts = fakes.parts();
    parts.pullTool = &nowhere;
    parts.unscramble = [](const std::string& stored) { return stored; };
    TKorvaneMainForm window(parts);
    window.FormCreate({});
    window.AddPullAccountRow({"127.0.0.1", "anna", "/t:20", "geheim wort", kPullAccountActivePicture});
    // The log is read right after the click, without running the event loop.
    window.ui().ToolButton12->click();
    std::string log;
    for (const auto& line : window.logBuffer().lines())
        log += line + "\n";
    EXPECT_NE(log.find("ACCOUNT: anna@127.0.0.1\n"), std::string::npos) << log;
    EXPECT_TRUE(fakes.dialogs.shown.empty());
    // All three messages are still in the mailbox.
    EXPECT_EQ(dovecot->mailbox().Count(), 3u);
}

}  // namespace
}  // namespace korvane
