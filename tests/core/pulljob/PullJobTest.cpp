/*
 * Drives PullJob through fakes of its settings view, window, tool runner and message pump, and
 * checks what it hands the runner, what it logs and in what order it calls the window. A job reads
 * the account rows and runs the tool for each active row. The server, the account and the split
 * options go as arguments, and the decoded password is passed apart. It builds a single log entry
 * from every account's header and output. The fixture's decoder puts "plain:" before the stored
 * text, so a run's password shows it went through the decoder.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PullJob.h"

namespace korvane {
namespace {

// The pull-account list and nothing else of the window.
class AccountList final : public SettingsView {
public:
    std::vector<PullAccountRow> rows;
    // Every member but the three row methods does nothing or returns a fixed value, so only the
    // account list takes part.
    void SetLangDll(const std::string&) override {}
    void AddPullAccountRow(const PullAccountRow& row) override { rows.push_back(row); }
    std::vector<PullAccountRow> PullAccountRows() const override { return rows; }
    void ShowGetMail1() override {}
    void SetSpinEdit1Value(int) override {}
    int SpinEdit1Value() const override { return 120; }
    void SetToolButton10Down(bool) override {}
    bool ToolButton10Down() const override { return false; }
    void SetRadioGroup1ItemIndex(int) override {}
    int RadioGroup1ItemIndex() const override { return 0; }
    void SetActivePageIndex(int) override {}
    int ActivePageIndex() const override { return 0; }
    void SpinEdit1Change() override {}
    void ToolButton10Click() override {}
    void RadioGroup1Click() override {}
    void LoadToolbarImages() override {}
    void PageControl1Change() override {}
};

class RecordingWindow final : public PullJobWindow {
public:
    // Each window call in order; a log call's text is also kept in logged, so tests can compare
    // the whole sequence and the text apart.
    std::vector<std::string> calls;
    std::vector<std::string> logged;
    void stopPullTimer() override { calls.push_back("stopTimer"); }
    void restorePullTimer() override { calls.push_back("restoreTimer"); }
    void updateTrayIcon() override { calls.push_back("tray"); }
    void setTestButtonEnabled(bool enabled) override { calls.push_back(enabled ? "testOn" : "testOff"); }
    void setBusyCursor(bool busy) override { calls.push_back(busy ? "busy" : "idle"); }
    void showLogPage() override { calls.push_back("logPage"); }
    void addToLog(const std::string& text) override {
        calls.push_back("log");
        logged.push_back(text);
    }
    void showError(const std::string& message) override { calls.push_back("error:" + message); }
};

class ScriptedRunner final : public PullToolRunner {
public:
    std::vector<PullToolInvocation> runs;
    // The default output is two lines, each ended by LF CR, which the job's log turns into
    // "connected\rOK\r".
    std::function<std::string(const PullToolInvocation&)> answer = [](const PullToolInvocation&) {
        return std::string("connected\n\rOK\n\r");
    };
    // Records the invocation before asking answer, so a run whose answer throws is still counted.
    PullToolRun runOskelt(const PullToolInvocation& invocation) override {
        runs.push_back(invocation);
        // Exit status 0 every time.
        return {answer(invocation), 0};
    }
};

struct JobFixture {
    MainFormState state;
    AccountList accounts;
    RecordingWindow window;
    ScriptedRunner runner;
    RecordingMessagePump pump;
    // The decoder marks the stored text as having passed through it.
    PullJob job{state,  accounts, window,
                runner, pump,     [](const std::string& stored) { return "plain:" + stored; }};
};

PullAccountRow Row(std::string server, std::string account, std::string options, std::string stored,
                   bool active) {
    // The picture is what marks a row as active or inactive.
    return {std::move(server), std::move(account), std::move(options), std::move(stored),
            active ? kPullAccountActivePicture : kPullAccountInactivePicture};
}

// The inactive row is logged as [Disabled] and never run. The options "/t:30 /to:\"All Mail
// <box@x>\"" are expected as "/t:30" and "/to:All Mail <box@x>": quotes dropped, the blanks inside
// them kept.
TEST(PullJob, RowsGiveTheInvocationsAndTheJobText) {
    JobFixture f;
    f.accounts.rows = {Row("pop.example", "anna", "/t:30 /to:\"All Mail <box@x>\"", "s1", true),
                       Row("mail.example", "bob", "", "s2", false),
                       Row("pop2.example", "a&b", "/s:smtp.example", "s3", true)};
    f.job.run();

    ASSERT_EQ(f.runner.runs.size(), 2u);
    EXPECT_EQ(f.runner.runs[0].arguments,
              (std::vector<std::string>{"pop.example", "anna", "/t:30", "/to:All Mail <box@x>"}));
    EXPECT_EQ(f.runner.runs[0].password, "plain:s1");
    EXPECT_EQ(f.runner.runs[1].arguments,
              (std::vector<std::string>{"pop2.example", "a&b", "/s:smtp.example"}));
    // All three accounts share one log entry: each header "ACCOUNT: account@server" and each
    // output line end with CR.
    ASSERT_EQ(f.window.logged.size(), 1u);
    EXPECT_EQ(f.window.logged[0],
              "ACCOUNT: anna@pop.example\rconnected\rOK\r"
              "ACCOUNT: bob@mail.example\r[Disabled]\r"
              "ACCOUNT: a&b@pop2.example\rconnected\rOK\r");
    // One pump call per account, the inactive one included.
    EXPECT_EQ(f.pump.calls, 3);  // between accounts
    // The timer is stopped and the tray updated first, the test button and cursor bracket the
    // work, and the log page is shown before the timer is restored.
    EXPECT_EQ(f.window.calls, (std::vector<std::string>{"stopTimer", "tray", "testOff", "busy", "log", "idle",
                                                        "testOn", "logPage", "restoreTimer", "tray"}));
    EXPECT_FALSE(f.state.PullRunning);
}

// Whatever the decoder returns, whether blanks, a quote, "&", a leading slash, nothing or a tab,
// travels unchanged as the password and never among the arguments.
TEST(PullJob, APasswordArrivesWholeWhateverItHolds) {
    for (const std::string password : {"two words", "quo\"te", "a&b", "/le", "", "x\ty"}) {
        JobFixture f;
        f.accounts.rows = {Row("pop.example", "anna", "", "stored", true)};
        PullJob job(f.state, f.accounts, f.window, f.runner, f.pump,
                    [&](const std::string&) { return password; });
        job.run();
        ASSERT_EQ(f.runner.runs.size(), 1u);
        EXPECT_EQ(f.runner.runs[0].password, password);
        EXPECT_EQ(f.runner.runs[0].arguments, (std::vector<std::string>{"pop.example", "anna"}));
    }
}

// With no rows the job still adds one log entry, and that entry is empty.
TEST(PullJob, NoAccountsStillLogsAnEmptyEntryAndShowsTheLog) {
    JobFixture f;
    f.job.run();
    EXPECT_EQ(f.window.logged, std::vector<std::string>{""});
    EXPECT_TRUE(f.runner.runs.empty());
}

// The pump action asks for a second job while the first is under way; PullRunning makes it return
// at once, so only the outer job runs both accounts and logs once.
TEST(PullJob, ASecondRequestDuringAJobDoesNothing) {
    JobFixture f;
    f.accounts.rows = {Row("a", "1", "", "", true), Row("b", "2", "", "", true)};
    f.pump.action = [&] {
        EXPECT_TRUE(f.state.PullRunning);
        f.job.run();
    };
    f.job.run();
    EXPECT_EQ(f.runner.runs.size(), 2u);
    EXPECT_EQ(f.window.logged.size(), 1u);
}

// The job reads the row count again at each step. Cutting the list to one row after the first run
// stops it, and a row appended during the pump is still reached.
TEST(PullJob, RowsRemovedMeanwhileEndTheLoopAndAddedOnesAreReached) {
    JobFixture f;
    f.accounts.rows = {Row("a", "1", "", "", true), Row("b", "2", "", "", true), Row("c", "3", "", "", true)};
    f.pump.action = [&] {
        if (f.runner.runs.size() == 1)
            f.accounts.rows.resize(1);
    };
    f.job.run();
    EXPECT_EQ(f.runner.runs.size(), 1u);

    JobFixture g;
    g.accounts.rows = {Row("a", "1", "", "", true)};
    g.pump.action = [&] {
        if (g.accounts.rows.size() == 1)
            g.accounts.rows.push_back(Row("b", "2", "", "", false));
    };
    g.job.run();
    EXPECT_EQ(g.window.logged[0], "ACCOUNT: 1@a\rconnected\rOK\rACCOUNT: 2@b\r[Disabled]\r");
}

// A runner exception ends the job before any log entry is added, and no later account runs. The
// cursor and test button are still restored, and the error box comes after the log page and before
// the timer restarts.
TEST(PullJob, AnErrorEndsTheJobUnloggedAndTheTimerWaitsForTheBox) {
    JobFixture f;
    f.accounts.rows = {Row("a", "1", "", "", true), Row("b", "2", "", "", true)};
    f.runner.answer = [](const PullToolInvocation& invocation) -> std::string {
        if (invocation.arguments[0] == "a")
            throw std::runtime_error("cannot read the pull tool's output");
        return "OK\n\r";
    };
    f.job.run();
    EXPECT_EQ(f.runner.runs.size(), 1u);
    EXPECT_TRUE(f.window.logged.empty());
    EXPECT_EQ(f.window.calls,
              (std::vector<std::string>{"stopTimer", "tray", "testOff", "busy", "idle", "testOn", "logPage",
                                        "error:cannot read the pull tool's output", "restoreTimer", "tray"}));
    EXPECT_FALSE(f.state.PullRunning);
}

// An empty output, which the runner gives after showing its own box for a failed start, leaves
// that account's header alone, and the next account still runs.
TEST(PullJob, AStartFailureShownByTheRunnerLeavesOnlyTheHeader) {
    JobFixture f;
    f.accounts.rows = {Row("a", "1", "", "", true), Row("b", "2", "", "", true)};
    f.runner.answer = [](const PullToolInvocation& invocation) {
        return invocation.arguments[0] == "a" ? std::string() : std::string("OK\n\r");
    };
    f.job.run();
    EXPECT_EQ(f.window.logged[0], "ACCOUNT: 1@a\rACCOUNT: 2@b\rOK\r");
}

}  // namespace
}  // namespace korvane
