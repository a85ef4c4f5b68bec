// The launchers themselves: each server answers, records what the tests read back, and leaves no process
// behind when it is stopped or when its test ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "DovecotPop3Server.h"
#include "PostfixServer.h"
#include "PrivateNetwork.h"
#include "ProgramRun.h"
#include "SmtpRecorderServer.h"
#include "SmtpSinkServer.h"

namespace korvane::test {
namespace {

// Processes of the group that still run; one that has ended but waits for init to collect it does not.
int LiveMembers(pid_t group) {
    // Every entry of /proc is tried. Those without a readable, parsable stat are skipped, and an
    // unreadable /proc gives 0.
    int live = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // Fields are read after the last ')', since the command name in parentheses may itself
        // hold spaces or ')'. State, parent and group follow it.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3)
            continue;
        // Processes in state Z (zombie) or X (dead) do not count.
        if (pgrp == group && state != 'Z' && state != 'X')
            ++live;
    }
    return live;
}

bool GroupGone(pid_t group) {
    // Children of a server's master may take a moment to see it gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (LiveMembers(group) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return LiveMembers(group) == 0;
}

class Servers : public testing::Test {
protected:
    // Each test gets a private loopback so the servers can take ports 110, 25, 2525 and 2526;
    // where that fails, the test is skipped.
    void SetUp() override {
        if (const std::string why = EnterPrivateNetwork(); !why.empty())
            GTEST_SKIP() << why;
    }
};

// swaks, a real mail program, sending one message.
ProgramResult Swaks(uint16_t port, std::vector<std::string> extra) {
    std::vector<std::string> argv = {"/usr/bin/swaks", "--server",       "127.0.0.1:" + std::to_string(port),
                                     "--from",         "a@example.test", "--to",
                                     "b@example.test", "--body",         "hello from swaks"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // Both outputs are captured, so tests can look for the server's reply codes in out.
    return RunProgram(argv, {}, std::chrono::minutes(2));
}

// The servers live in an inner scope whose end runs their destructors. Each leader's pid is also
// its group id, since Start made it a group leader.
TEST_F(Servers, EveryServerLeavesNoProcessBehind) {
    pid_t groups[4];
    {
        DovecotPop3Server dovecot(110, "anna", "pw");
        PostfixServer postfix(25, "example.test", {"box"});
        SmtpRecorderServer recorder(2525);
        SmtpSinkServer sink(2526);
        groups[0] = dovecot.process().pid();
        groups[1] = postfix.process().pid();
        groups[2] = recorder.process().pid();
        groups[3] = sink.process().pid();
        for (pid_t g : groups)
            EXPECT_GT(LiveMembers(g), 0);
    }
    for (pid_t g : groups)
        EXPECT_TRUE(GroupGone(g)) << g;
}

TEST_F(Servers, ServersEndWhenTheTestProgramDiesWithoutCleaningUp) {
    // A child stands in for a test program that is killed outright: no destructor runs.
    struct Started {
        pid_t groups[2];
        char folders[2][256];
    };
    int report[2];
    ASSERT_EQ(0, ::pipe(report));
    // The forked child inherits this test's private network, starts two servers with new and
    // pauses. Only SIGKILL ends it, so no destructor runs and the reapers alone must end the
    // groups.
    const pid_t testProgram = ::fork();
    if (testProgram == 0) {
        ::close(report[0]);
        auto* postfix = new PostfixServer(25, "example.test", {"box"});
        auto* dovecot = new DovecotPop3Server(110, "anna", "pw");
        Started started{};
        started.groups[0] = postfix->process().pid();
        started.groups[1] = dovecot->process().pid();
        // The report is one plain struct of fixed size; snprintf cuts each folder path at 255
        // characters.
        std::snprintf(started.folders[0], sizeof started.folders[0], "%s", postfix->dir().path().c_str());
        std::snprintf(started.folders[1], sizeof started.folders[1], "%s", dovecot->dir().path().c_str());
        (void)!::write(report[1], &started, sizeof started);
        ::pause();
    }
    ::close(report[1]);
    Started started{};
    ASSERT_EQ(static_cast<ssize_t>(sizeof started), ::read(report[0], &started, sizeof started));
    ::close(report[0]);
    for (pid_t g : started.groups)
        EXPECT_GT(LiveMembers(g), 0);
    ::kill(testProgram, SIGKILL);
    int status = 0;
    ::waitpid(testProgram, &status, 0);
    // The child's death closes the lifelines it held, which should make both reapers kill their
    // groups.
    for (pid_t g : started.groups)
        EXPECT_TRUE(GroupGone(g)) << g;
    // The folders outlive the killed child, since its TempDir destructors never ran.
    for (const char* folder : started.folders)
        std::filesystem::remove_all(folder);
}

TEST_F(Servers, RecorderAuthenticatesWithEveryMethodAndRecordsTheUser) {
    SmtpRecorderServer::Options options;
    options.authUser = "gateway.user";
    options.authPassword = "gw pass";
    SmtpRecorderServer recorder(2525, options);
    for (const char* method : {"PLAIN", "LOGIN", "CRAM-MD5"}) {
        const ProgramResult sent = Swaks(2525, {"-a", method, "-au", "gateway.user", "-ap", "gw pass"});
        EXPECT_EQ(0, sent.exitStatus) << method << "\n" << sent.out;
    }
    // CRAM-MD5 with a wrong password is refused with 535, so only the three good sends are
    // recorded, each with the authenticated user.
    const ProgramResult refused = Swaks(2525, {"-a", "CRAM-MD5", "-au", "gateway.user", "-ap", "wrong"});
    EXPECT_NE(0, refused.exitStatus);
    EXPECT_NE(std::string::npos, refused.out.find("535 5.7.8"));

    const auto messages = recorder.Messages();
    ASSERT_EQ(3u, messages.size());
    for (const auto& m : messages) {
        EXPECT_EQ("gateway.user", m.authUser);
        EXPECT_EQ("a@example.test", m.mailFrom);
        EXPECT_NE(std::string::npos, m.content.find("hello from swaks\r\n"));
    }
    const auto commands = recorder.Commands();
    // Commands holds AUTH lines without their arguments, so each method appears as an exact line.
    for (const char* expected : {"AUTH PLAIN", "AUTH LOGIN", "AUTH CRAM-MD5"}) {
        EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), expected)) << expected;
    }
}

TEST_F(Servers, RecorderRefusesWhatItIsTold) {
    SmtpRecorderServer::Options options;
    // Rules are VERB[:MATCH]=REPLY: the first refuses RCPT commands matching nobody@, the second
    // every DATA, so neither send leaves a message.
    options.refuse = {"RCPT:nobody@=550 5.1.1 no such user", "DATA=554 5.5.1 no data today"};
    SmtpRecorderServer recorder(2525, options);
    const ProgramResult rcpt = Swaks(2525, {"--to", "nobody@example.test"});
    EXPECT_NE(std::string::npos, rcpt.out.find("550 5.1.1 no such user"));
    const ProgramResult data = Swaks(2525, {});
    EXPECT_NE(std::string::npos, data.out.find("554 5.5.1 no data today"));
    EXPECT_TRUE(recorder.Messages().empty());
}

}  // namespace
}  // namespace korvane::test
