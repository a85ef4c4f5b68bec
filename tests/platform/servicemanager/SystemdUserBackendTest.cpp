#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>

#include "FakeSystemctl.h"
#include "SystemdUserBackend.h"
#include "TempDir.h"
#include "UnitFile.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// The unit name for the service "KorvaneSVC"; every expected systemctl line below names it this
// way, with the suffix added.
constexpr const char* kUnit = "KorvaneSVC.service";
// How long one systemctl may take: the stand-in answers at once, so only a fault reaches it.
constexpr auto kSystemctlLimit = 2min;

class SystemdUserBackendTest : public ::testing::Test {
protected:
    // The scripts learn their state folder and unit folder only from these variables, so these are
    // set before any test builds a backend. The third argument overwrites what an earlier test
    // left, since each fixture has new folders.
    void SetUp() override {
        ::setenv("FAKE_SYSTEMCTL_DIR", systemctl_.folder().c_str(), 1);
        ::setenv("FAKE_SYSTEMCTL_UNITS", units_.path().c_str(), 1);
    }
    SystemdUserBackend backend() const {
        return SystemdUserBackend({test::FakeSystemctl::Program(), units_.path().string(), kSystemctlLimit,
                                   test::FakeSystemctl::LoginctlProgram()});
    }
    // Writes a unit straight into the folder, without registerService and without any systemctl
    // call, so a test starts with the service already installed.
    void installUnit() const { units_.write(kUnit, "[Service]\nExecStart=\"/opt/k/Korvane_svc\"\n"); }
    fs::path unitFile() const { return units_ / kUnit; }
    // The program path holds a blank, so registering has to quote it in ExecStart.
    ServiceDefinition definition() const { return {"KorvaneSVC", "Korvane", "/opt/k o/Korvane_svc"}; }

    test::FakeSystemctl systemctl_;
    test::TempDir units_;
};

struct RequestCase {
    const char* name;
    std::function<void(SystemdUserBackend&)> request;
    Calls calls;
};

// gtest prints a failing parameter through PrintTo; without it, the std::function member would
// show as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemdUserRequestTest : public SystemdUserBackendTest,
                               public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SystemdUserRequestTest, RunsSystemctlForTheUserWithTheseArguments) {
    installUnit();
    SystemdUserBackend b = backend();
    GetParam().request(b);
    EXPECT_EQ(systemctl_.calls(), GetParam().calls);
}

// Start reads the state first and only then asks for the start, which APausedServiceIsNotStarted
// relies on. Each case's name is what the last lambda returns as its test name.
INSTANTIATE_TEST_SUITE_P(
    Requests, SystemdUserRequestTest,
    ::testing::Values(
        RequestCase{
            "Connect", [](SystemdUserBackend& b) { b.connect(); }, {"--user show --property=Version"}},
        RequestCase{"Exists",
                    [](SystemdUserBackend& b) { b.exists("KorvaneSVC"); },
                    {"--user show --property=LoadState KorvaneSVC.service"}},
        RequestCase{"State",
                    [](SystemdUserBackend& b) { b.state("KorvaneSVC"); },
                    {"--user show --property=ActiveState,StatusText KorvaneSVC.service"}},
        // All the settings page shows, in one question.
        RequestCase{"Status",
                    [](SystemdUserBackend& b) { b.status("KorvaneSVC"); },
                    {"--user show --property=LoadState,ActiveState,StatusText KorvaneSVC.service"}},
        // Neither waits for the service: the caller is the main window's only thread.
        RequestCase{"Start",
                    [](SystemdUserBackend& b) { b.start("KorvaneSVC"); },
                    {"--user show --property=ActiveState,StatusText KorvaneSVC.service",
                     "--user start --no-block KorvaneSVC.service"}},
        RequestCase{"Stop",
                    [](SystemdUserBackend& b) { b.stop("KorvaneSVC"); },
                    {"--user stop --no-block KorvaneSVC.service"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same backend is asked before and after the unit appears, so its first false answer must not
// be kept.
TEST_F(SystemdUserBackendTest, AServiceExistsWhileItsUnitIsKnown) {
    SystemdUserBackend b = backend();
    EXPECT_FALSE(b.exists("KorvaneSVC"));
    installUnit();
    EXPECT_TRUE(b.exists("KorvaneSVC"));
}

struct StateCase {
    const char* name;
    const char* activeState;
    const char* statusText;
    std::optional<ServiceState> state;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemdUserStateTest : public SystemdUserBackendTest,
                             public ::testing::WithParamInterface<StateCase> {};

TEST_P(SystemdUserStateTest, ReadsTheUnitsActiveStateAndThePauseItsServiceReports) {
    installUnit();
    systemctl_.setActiveState(kUnit, GetParam().activeState);
    systemctl_.setStatusText(kUnit, GetParam().statusText);
    SystemdUserBackend b = backend();
    EXPECT_EQ(b.state("KorvaneSVC"), GetParam().state);
    const auto status = b.status("KorvaneSVC");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->installed);
    EXPECT_EQ(status->state, GetParam().state);
}

// Traced: "active" with status text "Paused" gives Paused, while "inactive" with "Paused" gives
// Stopped, so the text counts only while the unit is active. "failed" reads as Stopped and
// "maintenance" as no state at all.
INSTANTIATE_TEST_SUITE_P(
    States, SystemdUserStateTest,
    ::testing::Values(StateCase{"Active", "active", "", ServiceState::Running},
                      StateCase{"Reloading", "reloading", "", ServiceState::Running},
                      StateCase{"Activating", "activating", "", ServiceState::StartPending},
                      StateCase{"Deactivating", "deactivating", "", ServiceState::StopPending},
                      StateCase{"Inactive", "inactive", "", ServiceState::Stopped},
                      StateCase{"Failed", "failed", "", ServiceState::Stopped},
                      StateCase{"Maintenance", "maintenance", "", std::nullopt},
                      StateCase{"Paused", "active", "Paused", ServiceState::Paused},
                      StateCase{"ContinuedAfterAPause", "active", "", ServiceState::Running},
                      StateCase{"StoppedWhilePaused", "inactive", "Paused", ServiceState::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing unit still yields a status, with installed false; nullopt is left for a manager that
// cannot be reached, as WithoutAManagerNothingSucceeds shows.
TEST_F(SystemdUserBackendTest, TheStatusOfAServiceThatIsNotInstalledSaysSo) {
    const auto status = backend().status("KorvaneSVC");
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->installed);
}

// The manager would take the start of a paused service as done and start nothing.
TEST_F(SystemdUserBackendTest, APausedServiceIsNotStarted) {
    installUnit();
    systemctl_.setActiveState(kUnit, "active");
    systemctl_.setStatusText(kUnit, "Paused");
    // start reads the state, sees Paused and returns false before asking for any start, so only
    // the show line is logged.
    EXPECT_FALSE(backend().start("KorvaneSVC"));
    EXPECT_EQ(systemctl_.calls(), Calls{"--user show --property=ActiveState,StatusText KorvaneSVC.service"});
}

TEST_F(SystemdUserBackendTest, WithoutAManagerNothingSucceeds) {
    installUnit();
    systemctl_.setDown();
    SystemdUserBackend b = backend();
    EXPECT_FALSE(b.connect());
    EXPECT_FALSE(b.exists("KorvaneSVC"));
    EXPECT_FALSE(b.start("KorvaneSVC"));
    EXPECT_EQ(b.state("KorvaneSVC"), std::nullopt);
    EXPECT_EQ(b.status("KorvaneSVC"), std::nullopt);
    const RegistrationResult result = b.deleteService("KorvaneSVC");
    EXPECT_EQ(result.outcome, RegistrationResult::Outcome::ManagerUnreachable);
    // The manager's own message, checked word for word.
    EXPECT_EQ(result.error, "Failed to connect to bus: No medium found");
    EXPECT_TRUE(fs::exists(unitFile()));
}

TEST_F(SystemdUserBackendTest, AStartTheManagerRefusesFails) {
    EXPECT_FALSE(backend().start("KorvaneSVC"));  // no such unit
}

TEST_F(SystemdUserBackendTest, RegisteringWritesTheUnitAndEnablesIt) {
    SystemdUserBackend b = backend();
    const RegistrationResult result = b.registerService(definition());
    ASSERT_EQ(result.outcome, RegistrationResult::Outcome::Done) << result.error;
    std::string problem;
    EXPECT_EQ(test::TempDir::read(unitFile()), *UnitFileText(definition(), problem, true));
    struct stat info {};
    ASSERT_EQ(::stat(unitFile().c_str(), &info), 0);
    // Only the permission bits are compared: 0644 is read and write for the owner and read for
    // everyone else.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(systemctl_.calls(), (Calls{"--user show --property=Version", "--user daemon-reload",
                                         "--user enable --quiet KorvaneSVC.service"}));
    EXPECT_TRUE(systemctl_.enabled(kUnit));
    EXPECT_TRUE(b.exists("KorvaneSVC"));
}

TEST_F(SystemdUserBackendTest, RegisteringMakesTheUnitFolder) {
    const fs::path folder = units_ / "config" / "systemd" / "user";
    ::setenv("FAKE_SYSTEMCTL_UNITS", folder.c_str(), 1);
    SystemdUserBackend b({test::FakeSystemctl::Program(), folder.string(), kSystemctlLimit,
                          test::FakeSystemctl::LoginctlProgram()});
    EXPECT_EQ(b.registerService(definition()).outcome, RegistrationResult::Outcome::Done);
    EXPECT_TRUE(fs::exists(folder / kUnit));
}

// A unit that is already there makes registering fail before anything is written: the bytes stay
// the same, and only the version question reaches systemctl, with no reload or enable.
TEST_F(SystemdUserBackendTest, RegisteringTwiceFailsAndKeepsTheUnit) {
    installUnit();
    const std::string before = test::TempDir::read(unitFile());
    const RegistrationResult result = backend().registerService(definition());
    EXPECT_EQ(result.outcome, RegistrationResult::Outcome::Failed);
    EXPECT_NE(result.error.find("installed already"), std::string::npos);
    EXPECT_EQ(test::TempDir::read(unitFile()), before);
    EXPECT_EQ(systemctl_.calls(), Calls{"--user show --property=Version"});
}

TEST_F(SystemdUserBackendTest, AFailedEnableLeavesNoHalfRegistration) {
    systemctl_.setFailing("enable", "Failed to enable unit: Access denied");
    const RegistrationResult result = backend().registerService(definition());
    EXPECT_EQ(result.outcome, RegistrationResult::Outcome::Failed);
    // The enable's own message becomes the error, and the unit that was written is taken back.
    EXPECT_EQ(result.error, "Failed to enable unit: Access denied");
    EXPECT_FALSE(fs::exists(unitFile()));
    // The last call is a reload, not the failed enable, so the manager is reloaded once more after
    // the refused enable.
    EXPECT_EQ(systemctl_.calls().back(), "--user daemon-reload");
    EXPECT_FALSE(systemctl_.lingering());  // turned off again, as it was
}

// --- Lingering: the user's manager, and so the service, runs from the start of the system ---------------

struct LingeringCase {
    const char* name;
    const char* before;  // "on", "off", or "unknown" (the login manager cannot tell)
    bool refused;        // the login manager refuses to change it
    // Whether lingering is on after registering; installNote is the note registering must return,
    // and onAfterRemoval says whether lingering is on after removal.
    bool onWhileInstalled;
    std::string installNote;
    bool onAfterRemoval;
};

void PrintTo(const LingeringCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemdUserLingeringTest : public SystemdUserBackendTest,
                                 public ::testing::WithParamInterface<LingeringCase> {};

TEST_P(SystemdUserLingeringTest, InstallingTurnsItOnAndRemovingLeavesItAsInstallingFoundIt) {
    const LingeringCase& c = GetParam();
    systemctl_.setLingering(std::string(c.before) == "on");
    if (std::string(c.before) == "unknown")
        systemctl_.setLingeringUnknown();
    if (c.refused)
        systemctl_.setLingeringRefused("Access denied");
    SystemdUserBackend b = backend();

    const RegistrationResult installed = b.registerService(definition());
    ASSERT_EQ(installed.outcome, RegistrationResult::Outcome::Done) << installed.error;
    EXPECT_EQ(installed.note, c.installNote);
    EXPECT_EQ(systemctl_.lingering(), c.onWhileInstalled);
    EXPECT_TRUE(systemctl_.enabled(kUnit));

    const RegistrationResult removed = b.deleteService("KorvaneSVC");
    ASSERT_EQ(removed.outcome, RegistrationResult::Outcome::Done) << removed.error;
    EXPECT_EQ(removed.note, "");
    EXPECT_EQ(systemctl_.lingering(), c.onAfterRemoval);
}

const std::string kRefusedNote =
    "Lingering could not be enabled (Access denied): the service runs only while the user is logged in.";

// Traced: WasOff goes on and back off; WasOn stays on; CannotTell goes on and stays on; Refused
// stays off, registers anyway and says so in its note.
INSTANTIATE_TEST_SUITE_P(Cases, SystemdUserLingeringTest,
                         ::testing::Values(LingeringCase{"WasOff", "off", false, true, "", false},
                                           LingeringCase{"WasOn", "on", false, true, "", true},
                                           // Removing cannot tell whether installing turned it on: it stays.
                                           LingeringCase{"CannotTell", "unknown", false, true, "", true},
                                           LingeringCase{"Refused", "off", true, false, kRefusedNote, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lingering is refused only after registering turned it on, so removal cannot turn it off. The
// removal still succeeds, drops the unit file and reports in its note that lingering is left on.
TEST_F(SystemdUserBackendTest, ALingeringThatCannotBeTurnedOffAgainIsSaidButTheServiceIsRemoved) {
    SystemdUserBackend b = backend();
    ASSERT_EQ(b.registerService(definition()).outcome, RegistrationResult::Outcome::Done);
    systemctl_.setLingeringRefused("Access denied");
    const RegistrationResult removed = b.deleteService("KorvaneSVC");
    EXPECT_EQ(removed.outcome, RegistrationResult::Outcome::Done);
    EXPECT_EQ(removed.note,
              "Lingering, which the installation enabled, could not be disabled (Access denied).");
    EXPECT_FALSE(fs::exists(unitFile()));
}

// The loginctl path names no program, so lingering cannot be changed. Registering still succeeds,
// and the note says the service will depend on a login.
TEST_F(SystemdUserBackendTest, WithoutALoginManagerTheServiceIsInstalledAndThatIsSaid) {
    SystemdUserBackend b(
        {test::FakeSystemctl::Program(), units_.path().string(), kSystemctlLimit, "korvane-no-loginctl"});
    const RegistrationResult installed = b.registerService(definition());
    EXPECT_EQ(installed.outcome, RegistrationResult::Outcome::Done);
    EXPECT_EQ(
        installed.note,
        "Lingering could not be enabled (loginctl could not be started): the service runs only while the "
        "user is logged in.");
}

// A single quote in the path is refused, as in ExecStartRefusalTest; the error names the path and
// no unit file is written.
TEST_F(SystemdUserBackendTest, RegisteringAProgramTheManagerCannotRunWritesNothing) {
    const RegistrationResult result =
        backend().registerService({"KorvaneSVC", "Korvane", "/home/o'brien/Korvane_svc"});
    EXPECT_EQ(result.outcome, RegistrationResult::Outcome::Failed);
    EXPECT_NE(result.error.find("/home/o'brien/Korvane_svc"), std::string::npos);
    EXPECT_FALSE(fs::exists(unitFile()));
}

TEST_F(SystemdUserBackendTest, DeletingDisablesAndRemovesTheUnit) {
    SystemdUserBackend b = backend();
    ASSERT_EQ(b.registerService(definition()).outcome, RegistrationResult::Outcome::Done);
    const auto before = systemctl_.calls().size();
    const RegistrationResult result = b.deleteService("KorvaneSVC");
    ASSERT_EQ(result.outcome, RegistrationResult::Outcome::Done) << result.error;
    const Calls calls = systemctl_.calls();
    // before is unsigned, while the iterator offset is a signed difference, hence the cast.
    // Traced: registering logs three lines, so the slice starts at index three and holds the
    // removal's version question, disable and reload.
    EXPECT_EQ(Calls(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
              (Calls{"--user show --property=Version", "--user disable --quiet KorvaneSVC.service",
                     "--user daemon-reload"}));
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_FALSE(systemctl_.enabled(kUnit));
}

// Without a unit, removal fails as not installed, an outcome distinct from ManagerUnreachable.
TEST_F(SystemdUserBackendTest, DeletingAServiceThatIsNotInstalledFails) {
    const RegistrationResult result = backend().deleteService("KorvaneSVC");
    EXPECT_EQ(result.outcome, RegistrationResult::Outcome::Failed);
    EXPECT_NE(result.error.find("not installed"), std::string::npos);
}

}  // namespace
}  // namespace korvane
