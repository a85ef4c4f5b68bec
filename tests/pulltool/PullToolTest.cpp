#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "EventMessages.h"
#include "FakeLogDaemon.h"
#include "PullHarness.h"
#include "PullTool.h"
#include "ScriptedPeer.h"
#include "ServerProcess.h"
#include "SyslogEventSink.h"
#include "TempDir.h"
#include "UsageText.h"

namespace korvane::oskelt {
namespace {

using namespace std::chrono_literals;
using korvane::test::ScriptedPeer;
using test::Pop3Mailbox;
using test::RecordedEvent;
using test::SmtpServer;
using test::WireMessage;

// One run of the whole tool in this process, with scripted servers behind the service names.
struct ToolRun {
    CapturingConsole console;
    test::RecordingEvents events;
    test::FakeResolver resolver;
    std::optional<std::string> environmentPassword;
    bool networkReady = true;
    std::mutex mutex;
    std::vector<std::string> timeouts;   // steps the watchdog named
    std::function<void()> afterTimeout;  // in place of the program's end, which would end the test too

    int Run(const std::vector<std::string>& arguments) {
        PullPlatform platform{
            console,      events, resolver, [] { return std::string("testhost"); }, environmentPassword,
            networkReady, {}};
        platform.timeoutAction = [this](Reporter& reporter) {
            return [this, &reporter](const std::string& step) {
                reporter.Failure("Timeout occured whilst " + step + "\n", event::kTimeout, {step});
                {
                    std::lock_guard lock(mutex);
                    timeouts.push_back(step);
                }
                if (afterTimeout)
                    afterTimeout();
            };
        };
        return RunPullTool(arguments, platform);
    }
};

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> environmentPassword;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class UsageTable : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageTable, PrintsTheUsageTextAndConnectsNowhere) {
    ToolRun tool;
    tool.environmentPassword = GetParam().environmentPassword;
    tool.resolver.Service("pop3", korvane::test::FreeLoopbackPort());
    EXPECT_EQ(kExitUsage, tool.Run(GetParam().arguments));
    EXPECT_EQ(UsageText(), tool.console.out());
    EXPECT_EQ("", tool.console.err());
    EXPECT_EQ(0, tool.resolver.serviceLookups);
}

const UsageCase kUsageCases[] = {
    {"NoArguments", {}, std::nullopt},
    {"ServerAlone", {"127.0.0.1"}, std::nullopt},
    {"OptionsDoNotCount", {"/le"}, "pw"},
    {"NoPassword", {"127.0.0.1", "anna"}, std::nullopt},
    {"EmptyPasswordFromTheEnvironment", {"127.0.0.1", "anna"}, ""},
    {"PasswordLookingLikeAnOption", {"127.0.0.1", "anna", "/secret"}, std::nullopt},
    {"FourthPositional", {"127.0.0.1", "anna", "pw", "extra"}, std::nullopt},
    // With the password in the environment a third positional value is a fourth: a blank inside an option
    // value split off a stray word, which must never be sent as the password.
    {"BlankInsideAnOptionValue", {"127.0.0.1", "anna", "/s:my", "relay"}, "pw"},
    {"PasswordInBothPlaces", {"127.0.0.1", "anna", "given"}, "pw"},
};

INSTANTIATE_TEST_SUITE_P(PullTool, UsageTable, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// A mailbox and an SMTP server for a whole run.
struct Servers {
    ScriptedPeer popPeer;
    ScriptedPeer smtpPeer;
    Pop3Mailbox mailbox;
    SmtpServer smtp;

    void Start(test::FakeResolver& resolver) {
        mailbox.Attach(popPeer);
        smtp.Attach(smtpPeer);
        popPeer.start();
        smtpPeer.start();
        // Without /s: the SMTP server is the local host name.
        resolver.Service("pop3", popPeer.port())
            .Service("smtp", smtpPeer.port())
            .Host("testhost", "127.0.0.1");
    }
};

TEST(PullTool, PasswordFromTheEnvironmentOrElseFromTheCommandLine) {
    for (const auto& [arguments, environment, expected] :
         std::vector<std::tuple<std::vector<std::string>, std::optional<std::string>, std::string>>{
             {{"127.0.0.1", "anna"}, "pass word \"with\" & /slash", "PASS pass word \"with\" & /slash"},
             {{"127.0.0.1", "anna", "given"}, std::nullopt, "PASS given"},
             {{"127.0.0.1", "anna", "given"}, "", "PASS given"}}) {
        ToolRun tool;
        tool.environmentPassword = environment;
        Servers servers;
        servers.Start(tool.resolver);
        EXPECT_EQ(kExitDone, tool.Run(arguments));
        ASSERT_TRUE(servers.popPeer.waitDone()) << "the POP3 server's session to end";
        EXPECT_EQ(expected, servers.mailbox.commands().at(1));
    }
}

// The program starts this way when a closed standard output or error could not be given /dev/null: a
// socket would take its number, so the run must not connect anywhere.
TEST(PullTool, NetworkStartupFailureIsReported) {
    for (const std::string flag : {"/li", "/le"}) {
        ToolRun tool;
        tool.networkReady = false;
        // /le counts wherever it stands, also behind the positional values.
        EXPECT_EQ(kExitFailure, tool.Run({"127.0.0.1", "anna", "pw", flag}));
        EXPECT_EQ(0, tool.resolver.serviceLookups);
        EXPECT_EQ("Unable to initialise winsock.dll\n", tool.console.err());
        EXPECT_EQ(flag == "/le" ? std::vector<uint32_t>{event::kNetworkStartup} : std::vector<uint32_t>{},
                  tool.events.ids());
    }
}

TEST(PullTool, SmtpServerDefaultsToTheLocalHostName) {
    ToolRun tool;
    Servers servers;
    servers.mailbox = Pop3Mailbox({WireMessage({"Subject: s", "", "b"})});
    servers.Start(tool.resolver);
    EXPECT_EQ(kExitDone, tool.Run({"127.0.0.1", "anna", "pw", "/s:"}));
    EXPECT_EQ(1, servers.smtpPeer.acceptedConnections());
    EXPECT_EQ(1, tool.resolver.hostLookups);  // "testhost" was looked up
}

struct GatingCase {
    const char* name;
    std::vector<std::string> flags;
    std::vector<uint32_t> ids;
};

TEST(PullTool, EventsAreGatedByTheSwitches) {
    const GatingCase cases[] = {
        {"None", {}, {}},
        {"Errors", {"/le"}, {event::kSmtpRcptTo}},
        {"Info", {"/li"}, {event::kDelivered}},
        {"WarningsEnableNothing", {"/lw"}, {}},
        {"Both", {"/LE", "/li"}, {event::kSmtpRcptTo, event::kDelivered}},
    };
    for (const GatingCase& c : cases) {
        ToolRun tool;
        Servers servers;
        servers.mailbox =
            Pop3Mailbox({WireMessage({"To: refused@y", "", "1"}), WireMessage({"To: taken@y", "", "2"})});
        servers.smtp.Reply("RCPT", 1, "550 no\r\n");
        servers.Start(tool.resolver);
        std::vector<std::string> arguments = {"127.0.0.1", "anna", "pw"};
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        EXPECT_EQ(kExitFailure, tool.Run(arguments)) << c.name;
        EXPECT_EQ(c.ids, tool.events.ids()) << c.name;
    }
}

TEST(PullTool, ExitStatusIsZeroOnlyWhenNothingFailed) {
    {
        ToolRun tool;
        Servers servers;
        servers.mailbox =
            Pop3Mailbox({WireMessage({"Subject: 1", "", "1"}), WireMessage({"Subject: 2", "", "2"})});
        servers.Start(tool.resolver);
        EXPECT_EQ(kExitDone, tool.Run({"127.0.0.1", "anna", "pw"}));
    }
    {
        ToolRun tool;
        Servers servers;
        servers.mailbox = Pop3Mailbox({WireMessage({"Subject: 1", "", "1"})}).Reply("DELE", "-ERR no\r\n");
        servers.Start(tool.resolver);
        EXPECT_EQ(kExitFailure, tool.Run({"127.0.0.1", "anna", "pw"}));
    }
}

TEST(PullToolWatchdog, AnSmtpServerThatStopsReadingInTheBodyIsTheOneNamed) {
    // 8 MB of body: far more than the two sockets' buffers hold while the server reads nothing.
    std::string message = "From: a@x\r\nTo: b@y\r\n\r\n";
    for (int i = 0; message.size() < 8 * 1024 * 1024; ++i)
        message += "body line " + std::to_string(i) + " " + std::string(60, 'b') + "\r\n";
    ToolRun tool;
    Servers servers;
    servers.mailbox = Pop3Mailbox({message});
    // The server reads about 100 KB of the body and then nothing more, until the watchdog has spoken.
    std::promise<void> timedOut;
    servers.smtp.StallOnDataLine("body line 1500 ", timedOut.get_future().share());
    tool.afterTimeout = [&timedOut] { timedOut.set_value(); };
    servers.Start(tool.resolver);

    // Long enough that no step before the stall outlasts it on a loaded machine.
    EXPECT_EQ(kExitTimeout, tool.Run({"127.0.0.1", "anna", "pw", "/t:30", "/le"}));
    const std::string step = "sending line of message to smtp server";
    EXPECT_EQ(std::vector<std::string>{step}, tool.timeouts);
    EXPECT_EQ(0u, tool.console.err().find("Timeout occured whilst " + step + "\n")) << tool.console.err();
    ASSERT_FALSE(tool.events.events().empty());
    EXPECT_EQ((RecordedEvent{EventType::Error, event::kTimeout, {step}}), tool.events.events()[0]);
    ASSERT_TRUE(servers.popPeer.waitDone()) << "the POP3 server's session to end";
    EXPECT_TRUE(servers.mailbox.deleted().empty());
}

// A POP3 server that greets and then says nothing more until the watchdog has spoken, then hangs up.
void SilentAfterGreeting(ScriptedPeer& peer, std::shared_future<void> spoken) {
    peer.send("+OK ready\r\n").expectLine().call([spoken] { spoken.wait_for(2min); }).close();
}

TEST(PullToolWatchdog, AStalledServerEndsTheRunNamingTheStep) {
    ToolRun tool;
    ScriptedPeer pop;
    std::promise<void> timedOut;
    SilentAfterGreeting(pop, timedOut.get_future().share());
    tool.afterTimeout = [&timedOut] { timedOut.set_value(); };
    pop.start();
    tool.resolver.Service("pop3", pop.port());
    EXPECT_EQ(kExitTimeout, tool.Run({"127.0.0.1", "anna", "pw", "/t:1", "/le"}));
    EXPECT_EQ(std::vector<std::string>{"waiting for response from pop server"}, tool.timeouts);
    EXPECT_EQ(0u, tool.console.err().find("Timeout occured whilst waiting for response from pop server\n"));
    ASSERT_FALSE(tool.events.events().empty());
    EXPECT_EQ((RecordedEvent{EventType::Error, event::kTimeout, {"waiting for response from pop server"}}),
              tool.events.events()[0]);
}

TEST(PullToolWatchdog, LinesArrivingWithinTheTimeoutNeverEndTheRun) {
    // A message whose lines come one every 300 ms for three seconds, with a time-out of one second.
    std::vector<std::string> pieces = {"+OK\r\nFrom: a@x\r\n\r\n"};
    for (int i = 0; i < 10; ++i)
        pieces.push_back("slow line " + std::to_string(i) + "\r\n");
    pieces.push_back(".\r\n");
    ScriptedPeer pop;
    pop.send("+OK ready\r\n").expectLine().send("+OK\r\n").expectLine().send("+OK\r\n").expectLine();
    pop.send("+OK 1 300\r\n").expectLine().sendPieces(pieces, 300ms).expectLine().send("+OK\r\n");
    pop.expectLine().send("+OK bye\r\n");
    ScriptedPeer smtpPeer;
    SmtpServer smtp;
    smtp.Attach(smtpPeer);
    pop.start();
    smtpPeer.start();
    ToolRun tool;
    tool.resolver.Service("pop3", pop.port()).Service("smtp", smtpPeer.port());
    EXPECT_EQ(kExitDone, tool.Run({"127.0.0.1", "anna", "pw", "/t:1", "/s:127.0.0.1"}));
    EXPECT_TRUE(tool.timeouts.empty());
    ASSERT_TRUE(smtpPeer.waitDone()) << "the SMTP server's session to end";
    ASSERT_EQ(1u, smtp.accepted().size());
    EXPECT_NE(std::string::npos, smtp.accepted()[0].data.find("slow line 9\r\n"));
}

// A POP3 server that greets and then says nothing until the tool hangs up, in a process of its own. The death
// test forks this test program, and the fork must meet no other thread: one that held the allocator's lock at
// that moment would leave the forked tool waiting for it for ever.
class SilentPopProcess {
public:
    SilentPopProcess() {
        const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listening, 1) != 0 ||
            ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen for the silent server");
        port_ = ntohs(address.sin_port);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int connection = ::accept(listening, nullptr, nullptr);
            const char greeting[] = "+OK ready\r\n";
            ::send(connection, greeting, sizeof greeting - 1, MSG_NOSIGNAL);
            // Silent until the tool hangs up; whatever it sends goes unanswered. The test ends it in any
            // case.
            for (char buffer[256]; ::recv(connection, buffer, sizeof buffer, 0) > 0;) {
            }
            ::_exit(0);
        }
        ::close(listening);
        if (pid_ < 0)
            throw std::runtime_error("cannot start the silent server");
    }
    ~SilentPopProcess() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    SilentPopProcess(const SilentPopProcess&) = delete;
    SilentPopProcess& operator=(const SilentPopProcess&) = delete;
    uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

TEST(PullToolWatchdogDeathTest, TheProgramsActionReportsAndExitsWithStatusThree) {
    // Forked rather than started afresh, so the tool reports to this test's log socket.
    GTEST_FLAG_SET(death_test_style, "fast");
    korvane::test::TempDir dir;
    const std::string logPath = (dir / "log").string();
    korvane::test::FakeLogDaemon log(logPath);
    SilentPopProcess pop;

    auto run = [&] {
        FdConsole console;
        SyslogEventSink events(logPath);
        test::FakeResolver resolver;
        resolver.Service("pop3", pop.port());
        PullPlatform platform{console,      events, resolver, [] { return std::string("testhost"); },
                              std::nullopt, true,   {}};
        std::exit(RunPullTool({"127.0.0.1", "anna", "pw", "/t:1", "/le"}, platform));
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(kExitTimeout),
                "^Timeout occured whilst waiting for response from pop server");
    const std::string report = log.Next();
    EXPECT_EQ(0u, report.find("<19>")) << report;
    EXPECT_NE(std::string::npos,
              report.find("]: 0xC0000111: Timeout occured whilst waiting for response from pop server"))
        << report;
}

}  // namespace
}  // namespace korvane::oskelt
