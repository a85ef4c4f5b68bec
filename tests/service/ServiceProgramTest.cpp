#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>

#include "CapturedCommand.h"
#include "ServiceProgramRig.h"
#include "StartReport.h"
#include "StopChannelFolder.h"
#include "UnitVerdict.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using test::ReportValue;
using test::ServiceProgramRig;
using Lines = std::vector<std::string>;

const std::string kStop = "dwData=0 data=stop\0"s;
const std::string kStopReceived = "record dwData=0 cbData=5 text=stop";

// --- Running as the service -----------------------------------------------------------------------

TEST(ServiceProgram, StartsTheMainProgramMarkedAndTellsItToEndOnStop) {
    ServiceProgramRig rig;
    const pid_t service = rig.start({}, true);
    ASSERT_TRUE(rig.waitUntilServing());
    const Lines started = rig.reportLines(2);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], "listening");
    const std::string& how = started[0];
    EXPECT_EQ(ReportValue(how, "args"), "0:");
    EXPECT_EQ(ReportValue(how, "marker"), "1");
    EXPECT_EQ(ReportValue(how, "platform"), "offscreen");  // the rig gives it no display
    EXPECT_EQ(ReportValue(how, "stdin-empty"), "1");
    EXPECT_EQ(ReportValue(how, "extra-fds"), "0");
    EXPECT_EQ(ReportValue(how, "blocked"), "0");  // the service waits for its signals blocked
    EXPECT_NE(ReportValue(how, "ppid"), std::to_string(service));

    ::kill(service, SIGTERM);
    EXPECT_EQ(rig.waitForEnd(service), 0);
    const Lines ended = rig.reportLines(3);
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[2], kStopReceived);
    EXPECT_TRUE(rig.waitUntilStopping(0ms));
    EXPECT_EQ(rig.managerHeard(), (Lines{"READY=1", "STOPPING=1"}));
}

TEST(ServiceProgram, PauseEndsTheMainProgramAndContinueStartsItAgain) {
    ServiceProgramRig rig;
    const pid_t service = rig.start({}, true);
    ASSERT_TRUE(rig.waitUntilServing());
    ASSERT_EQ(rig.reportLines(2).size(), 2u);
    ::kill(service, SIGUSR1);
    ASSERT_EQ(rig.reportLines(3).size(), 3u);
    ::kill(service, SIGUSR2);
    ASSERT_EQ(rig.reportLines(5).size(), 5u);
    ::kill(service, SIGTERM);
    EXPECT_EQ(rig.waitForEnd(service), 0);
    const Lines lines = rig.reportLines(6);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], kStopReceived);
    EXPECT_EQ(lines[3].substr(0, 6), "start ");
    EXPECT_EQ(lines[5], kStopReceived);
    // The manager, which has no paused state, hears of the pause in the service's status.
    ASSERT_TRUE(rig.waitUntilStopping());
    EXPECT_EQ(rig.managerHeard(), (Lines{"READY=1", "STATUS=Paused", "STATUS=", "STOPPING=1"}));
}

// Nothing is sent while the service runs; a stop sends "stop" as the service stops and once more as the
// program ends, and the service manager hears of the stop first.
TEST(ServiceProgram, AStopSendsStopOnStoppingAndAgainWhenTheProgramEnds) {
    ServiceProgramRig rig(false);
    rig.receiver();
    const pid_t service = rig.start({}, true);
    ASSERT_TRUE(rig.waitUntilServing());
    EXPECT_TRUE(rig.commandsLeft().empty());
    ::kill(service, SIGTERM);
    EXPECT_TRUE(rig.waitUntilStopping());
    EXPECT_EQ(rig.waitForEnd(service), 0);
    EXPECT_EQ(rig.commands(2), (Lines{kStop, kStop}));
    EXPECT_TRUE(rig.commandsLeft().empty());
}

// No main program to start and no window to tell: the service still reports itself ready and serves
// every request, and a failed start of the main program does not end it. Standard signals that wait
// together are taken lowest number first: pause, continue, stop.
TEST(ServiceProgram, WithoutMainProgramOrWindowTheServiceStillRunsAndStops) {
    ServiceProgramRig rig(false);
    const pid_t service = rig.start({}, true);
    ASSERT_TRUE(rig.waitUntilServing());
    EXPECT_TRUE(rig.stillRunning(service));
    ::kill(service, SIGUSR1);
    ::kill(service, SIGUSR2);
    ::kill(service, SIGTERM);
    EXPECT_EQ(rig.waitForEnd(service), 0);
    EXPECT_TRUE(rig.waitUntilStopping(0ms));
    EXPECT_EQ(rig.managerHeard(), (Lines{"READY=1", "STATUS=Paused", "STATUS=", "STOPPING=1"}));
    ASSERT_TRUE(rig.waitUntilAllItStartedEnded()) << "something the service started still runs";
    EXPECT_TRUE(rig.reportSoFar().empty());
}

TEST(ServiceProgram, StartedByHandItEndsAtOnceAndStillSendsStop) {
    ServiceProgramRig rig;
    rig.receiver();
    EXPECT_EQ(rig.run({}), 1);
    EXPECT_NE(rig.errors().find("not started by the service manager"), std::string::npos) << rig.errors();
    EXPECT_EQ(rig.commandsLeft(), Lines{kStop});
    EXPECT_TRUE(rig.managerHeard().empty());
    ASSERT_TRUE(rig.waitUntilAllItStartedEnded()) << "something the service program started still runs";
    EXPECT_TRUE(rig.reportSoFar().empty());
}

// --- Every Korvane of the user hears the service -----------------------------------------------------

// Korvanes beside the one the service opens ("A"): started by hand before or after the service, and one
// of all of them ending before the service stops, from its window or killed.
struct CompanyCase {
    const char* name;
    std::vector<std::string> byHandBefore;
    std::vector<std::string> byHandAfter;
    std::string ending;  // "" when none ends before the stop
    bool killed;
};

void PrintTo(const CompanyCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceCompanyTest : public ::testing::TestWithParam<CompanyCase> {};

TEST_P(ServiceCompanyTest, TheServicesStopEndsEveryKorvaneStillRunning) {
    const CompanyCase& c = GetParam();
    ServiceProgramRig rig;
    std::map<std::string, pid_t> pids;
    auto startByHand = [&](const std::string& name) {
        pids[name] = rig.startMainProgramByHand("report-" + name);
        const Lines lines = rig.reportLines("report-" + name, 2);
        ASSERT_EQ(lines.size(), 2u) << name;
        EXPECT_EQ(lines[1], "listening");
    };
    auto report = [&](const std::string& name) { return name == "A" ? "report" : "report-" + name; };

    for (const auto& name : c.byHandBefore)
        startByHand(name);
    const pid_t service = rig.start({}, true);
    const Lines started = rig.reportLines(2);
    ASSERT_EQ(started.size(), 2u);
    ASSERT_EQ(started[1], "listening");
    pids["A"] = std::stoi(ReportValue(started[0], "pid"));
    for (const auto& name : c.byHandAfter)
        startByHand(name);

    if (!c.ending.empty()) {
        ::kill(pids[c.ending], c.killed ? SIGKILL : SIGTERM);
        if (c.killed) {
            EXPECT_TRUE(rig.waitForEnd(pids[c.ending]));
            // Killed, it leaves its socket behind.
            EXPECT_TRUE(fs::exists(rig.channelFolder() / ListenerSocketName(pids[c.ending], 0)));
        } else {
            const Lines lines = rig.reportLines(report(c.ending), 3);
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[2], "ended");
        }
    }

    ::kill(service, SIGTERM);
    EXPECT_EQ(rig.waitForEnd(service), 0);
    for (const auto& [name, pid] : pids) {
        if (name == c.ending)
            continue;
        const Lines lines = rig.reportLines(report(name), 3);
        ASSERT_EQ(lines.size(), 3u) << name;
        EXPECT_EQ(lines[2], kStopReceived) << name;
    }
    if (c.killed) {
        EXPECT_FALSE(fs::exists(rig.channelFolder() / ListenerSocketName(pids[c.ending], 0)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ServiceCompanyTest,
    ::testing::Values(CompanyCase{"ServiceFirstThenByHandWhichEndsFirst", {}, {"B"}, "B", false},
                      CompanyCase{"ByHandFirstThenServiceWhoseKorvaneEndsFirst", {"B"}, {}, "A", false},
                      CompanyCase{"ByHandFirstThenServiceWhichEndsFirst", {"B"}, {}, "B", false},
                      CompanyCase{"ServiceFirstThenByHandWhoseServiceKorvaneEnds", {}, {"B"}, "A", false},
                      CompanyCase{"ThreeNoneEnding", {"B"}, {"C"}, "", false},
                      CompanyCase{"ThreeTheMiddleOneEnding", {"B"}, {"C"}, "A", false},
                      CompanyCase{"ThreeOneKilled", {"B"}, {"C"}, "C", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Installing and removing ------------------------------------------------------------------------

struct InstallCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string output;
};

void PrintTo(const InstallCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceInstallTest : public ::testing::TestWithParam<InstallCase> {};

TEST_P(ServiceInstallTest, RegistersAndStartsTheServiceAndSendsNoStop) {
    ServiceProgramRig rig;
    rig.receiver();
    EXPECT_EQ(rig.run(GetParam().arguments), 0) << rig.errors();
    EXPECT_EQ(rig.output(), GetParam().output);
    const std::string unit = test::TempDir::read(rig.unitFile());
    // The folder's "%" doubled, so the service manager reads no specifier into it.
    EXPECT_NE(unit.find("ExecStart=\"" + rig.servicePath().parent_path().parent_path().string() +
                        "/Kor vane 100%%$HOME/Korvane_svc\"\n"),
              std::string::npos)
        << unit;
    EXPECT_EQ(rig.systemctl().calls(),
              (Lines{"--user show --property=Version", "--user daemon-reload",
                     "--user enable --quiet KorvaneSVC.service", "--user show --property=Version",
                     "--user show --property=LoadState KorvaneSVC.service",
                     "--user show --property=ActiveState,StatusText KorvaneSVC.service",
                     "--user start --no-block KorvaneSVC.service"}));
    // The user's manager, and the service with it, runs from the start of the system.
    const std::string user = std::to_string(::geteuid());
    EXPECT_EQ(rig.systemctl().loginctlCalls(),
              (Lines{"show-user " + user + " --property=Linger --value", "enable-linger " + user}));
    EXPECT_TRUE(rig.systemctl().lingering());
    EXPECT_EQ(rig.errors(), "");
    EXPECT_TRUE(rig.commandsLeft().empty());
    // Its output, read whole above, ended only with whatever it started.
    EXPECT_TRUE(rig.reportSoFar().empty());
    // The unit as written, read by the real service manager.
    const test::UnitVerdict verdict = test::VerifyUnitFile(rig.unitFile());
    if (!verdict.managerCouldRun)
        GTEST_SKIP() << "systemd-analyze cannot set up a service manager here: " << verdict.complaints;
    EXPECT_TRUE(verdict.accepted) << verdict.complaints;
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ServiceInstallTest,
    ::testing::Values(InstallCase{"Install", {"-install"}, "Service erfolgreich installiert\n"},
                      InstallCase{"Silent", {"/INSTALL", "-silent"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceProgram, TheServiceItInstallsOpensTheMainProgramOnce) {
    ServiceProgramRig rig;
    rig.set("FAKE_SYSTEMCTL_RUN", "1");  // the stand-in systemctl runs what it starts
    ASSERT_EQ(rig.run({"-install"}), 0) << rig.errors();
    ASSERT_TRUE(rig.waitUntilServing());
    const Lines lines = rig.reportLines(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ReportValue(lines[0], "marker"), "1");
    EXPECT_EQ(ReportValue(lines[0], "unit"), "KorvaneSVC.service") << "not opened by the service";

    // Stopping the service through the service manager ends the main program.
    ::setenv("FAKE_SYSTEMCTL_DIR", rig.systemctl().folder().c_str(), 1);
    ::setenv("FAKE_SYSTEMCTL_UNITS", rig.unitFile().parent_path().c_str(), 1);
    RunCaptured({test::FakeSystemctl::Program(), "--user", "stop", "--no-block", "KorvaneSVC.service"},
                test::kPatience);
    ASSERT_TRUE(rig.waitUntilStopping());
    ASSERT_EQ(rig.reportLines(3).size(), 3u);
    // A main program that the installing run opened as well would hold that run's output until it had
    // heard the stop too, and would have told of its start by then.
    ASSERT_TRUE(rig.waitUntilAllItStartedEnded()) << "something the installing run started still runs";
    const Lines ended = rig.reportSoFar();
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ReportValue(ended[0], "unit"), "KorvaneSVC.service") << "not opened by the service";
    EXPECT_EQ(ended[2], kStopReceived);
}

TEST(ServiceProgram, InstallingWithoutAServiceManagerReportsItsError) {
    ServiceProgramRig rig;
    rig.receiver();
    rig.systemctl().setDown();
    EXPECT_EQ(rig.run({"-install", "-silent"}), 1);
    EXPECT_EQ(rig.output(), "");
    EXPECT_EQ(rig.errors(), "Failed to connect to bus: No medium found\n");
    EXPECT_FALSE(fs::exists(rig.unitFile()));
    EXPECT_TRUE(rig.commandsLeft().empty());
}

TEST(ServiceProgram, InstallingTwiceFailsWithTheFrameworksMessage) {
    ServiceProgramRig rig;
    ASSERT_EQ(rig.run({"-install"}), 0);
    rig.receiver();
    EXPECT_EQ(rig.run({"-install", "-silent"}), 1);
    EXPECT_EQ(rig.errors(),
              "Service \"Korvane\" konnte nicht installiert werden; Fehler: \"the service is "
              "installed already: " +
                  rig.unitFile().string() + "\"\n");
    EXPECT_TRUE(rig.commandsLeft().empty());
}

TEST(ServiceProgram, UninstallingRemovesTheServiceAndSendsStopOnceAtTheEnd) {
    ServiceProgramRig rig;
    ASSERT_EQ(rig.run({"-install"}), 0);
    rig.receiver();
    EXPECT_EQ(rig.run({"-uninstall"}), 0) << rig.errors();
    EXPECT_EQ(rig.output(), "Service erfolgreich deinstalliert\n");
    EXPECT_FALSE(fs::exists(rig.unitFile()));
    EXPECT_FALSE(rig.systemctl().lingering());  // as the installing found it
    EXPECT_EQ(rig.commandsLeft(), Lines{kStop});
}

// Installed all the same, with the login manager's refusal said after the success, even when silent.
TEST(ServiceProgram, InstallingWhereLingeringIsRefusedSaysSo) {
    ServiceProgramRig rig;
    rig.systemctl().setLingeringRefused("Access denied");
    EXPECT_EQ(rig.run({"-install", "-silent"}), 0);
    EXPECT_EQ(rig.output(), "");
    EXPECT_EQ(
        rig.errors(),
        "Lingering could not be enabled (Access denied): the service runs only while the user is logged "
        "in.\n");
    EXPECT_TRUE(fs::exists(rig.unitFile()));
}

TEST(ServiceProgram, UninstallingWhatIsNotInstalledFailsAndStillSendsStop) {
    ServiceProgramRig rig;
    rig.receiver();
    EXPECT_EQ(rig.run({"/Uninstall"}), 1);
    EXPECT_EQ(rig.output(), "");
    EXPECT_EQ(rig.errors(),
              "Service \"Korvane\" konnte nicht deinstalliert werden; Fehler: \"the service is "
              "not installed: " +
                  rig.unitFile().string() + "\"\n");
    EXPECT_EQ(rig.commandsLeft(), Lines{kStop});
}

}  // namespace
}  // namespace korvane
