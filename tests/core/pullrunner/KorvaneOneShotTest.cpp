// Korvane started with arguments runs the pull tool once, as the program itself: against real servers
// that work or fail, with a temporary folder that takes no run folder, with a relative one, and killed in
// the middle of the run. Each test runs in a network namespace of its own, with the servers on the ports
// the tool finds by service name.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DovecotPop3Server.h"
#include "PrivateNetwork.h"
#include "ProgramRun.h"
#include "ScriptedMailServers.h"
#include "ScriptedPeer.h"
#include "SmtpRecorderServer.h"
#include "TempDir.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using test::ProgramResult;

const std::string kKorvane = std::string(KORVANE_BIN_DIR) + "/Korvane";

class KorvaneOneShot : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test::EnterPrivateNetwork(); !why.empty())
            GTEST_SKIP() << why;
        setup.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.path().string(),
                             "OSKELT_PASSWORD="};
        setup.workingFolder = startFolder.path().string();
        setup.limit = 5min;
    }

    // Korvane's one-shot pull of erik's (empty) mailbox.
    ProgramResult Pull(const std::string& tmpdir) {
        setup.environment.push_back("TMPDIR=" + tmpdir);
        return test::RunProgram({kKorvane, "127.0.0.1", "erik", "pw", "/t:30"}, setup);
    }

    bool NoRunFolderIn(const std::filesystem::path& folder) const {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("korvane-run-", 0) == 0)
                return false;
        }
        return true;
    }

    test::TempDir runtime;
    test::TempDir startFolder;
    test::TempDir temporary;
    test::ProgramSetup setup;
    test::ScriptedPeer pop{5min};
};

// From cron or a timer unit, the exit status is all that tells a failed pull from a good one.
struct StatusCase {
    const char* name;
    bool pop3Server;
    bool smtpServer;
    std::string password;
    int exitStatus;
    std::size_t left;  // messages still in the mailbox
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class KorvaneOneShotStatus : public KorvaneOneShot, public testing::WithParamInterface<StatusCase> {};

TEST_P(KorvaneOneShotStatus, IsThePullToolsStatus) {
    const StatusCase& c = GetParam();
    std::optional<test::DovecotPop3Server> dovecot;
    if (c.pop3Server) {
        dovecot.emplace(110, "erik", "geheim");
        dovecot->mailbox().Add("From: a@example.test\nTo: erik@example.test\nSubject: one\n\nbody\n");
    }
    std::optional<test::SmtpRecorderServer> smtp;
    if (c.smtpServer)
        smtp.emplace(25);
    setup.environment.push_back("TMPDIR=" + temporary.path().string());
    const ProgramResult run =
        test::RunProgram({kKorvane, "127.0.0.1", "erik", c.password, "/s:127.0.0.1", "/t:30"}, setup);
    EXPECT_EQ(c.exitStatus, run.exitStatus) << run.err;
    EXPECT_EQ(0, run.signal);
    if (dovecot) {
        EXPECT_EQ(c.left, dovecot->mailbox().Count());
    }
    if (smtp) {
        EXPECT_EQ(1 - c.left, smtp->Messages().size());
    }
}

const StatusCase kStatusCases[] = {
    {"NothingListensForPop3", false, false, "geheim", 1, 0},
    {"WrongPassword", true, true, "falsch", 1, 1},
    {"SmtpServerDown", true, false, "geheim", 1, 1},
    {"WorkingServers", true, true, "geheim", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(KorvaneOneShot, KorvaneOneShotStatus, testing::ValuesIn(kStatusCases),
                         [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST_F(KorvaneOneShot, ATemporaryFolderThatIsNotThereRunsNothingAndEndsAsAFailure) {
    pop.send("+OK ready\r\n").close();
    pop.start(110);
    const ProgramResult run = Pull("/nonexistent/tmp");
    EXPECT_EQ(1, run.exitStatus) << run.err;
    EXPECT_EQ(0, run.signal);
    EXPECT_EQ(0, pop.acceptedConnections());
}

TEST_F(KorvaneOneShot, ARelativeTemporaryFolderIsNotTakenFromTheStartFolder) {
    // Read against the folder Korvane starts in, this would be no folder at all.
    startFolder.write("tmp", "a plain file");
    oskelt::test::Pop3Mailbox mailbox;
    mailbox.Attach(pop);
    pop.start(110);
    const ProgramResult run = Pull("tmp");
    EXPECT_EQ(0, run.exitStatus) << run.err;
    ASSERT_TRUE(pop.waitDone(2min));
    EXPECT_EQ((std::vector<std::string>{"USER erik", "PASS pw", "STAT", "QUIT"}), mailbox.commands());
}

TEST_F(KorvaneOneShot, KilledInTheMiddleOfARunItLeavesNoRunFolder) {
    for (const int signal : {SIGTERM, SIGINT}) {
        // The server holds its answer to USER until Korvane has been killed, then hangs up.
        auto killed = std::make_shared<std::promise<void>>();
        test::ScriptedPeer held(5min);
        held.send("+OK ready\r\n").respond([done = killed->get_future().share()](const std::string&) {
            done.wait_for(5min);
            return std::optional<std::string>();
        });
        held.start(110);
        setup.started = [&](pid_t korvane) {
            // The tool has signed on: its copy and its capture are in the run folder now.
            EXPECT_TRUE(held.waitReceived("USER erik\r\n", 5min));
            ::kill(korvane, signal);
        };
        const ProgramResult run = Pull(temporary.path().string());
        killed->set_value();
        EXPECT_EQ(signal, run.signal);
        EXPECT_TRUE(NoRunFolderIn(temporary.path())) << "signal " << signal;
        EXPECT_TRUE(held.waitDone(2min));
    }
}

}  // namespace
}  // namespace korvane
