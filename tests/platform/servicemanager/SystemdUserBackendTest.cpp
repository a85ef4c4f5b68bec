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

constexpr const char* kUnit = "KorvaneSVC.service";

class SystemdUserBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("FAKE_SYSTEMCTL_DIR", systemctl_.folder().c_str(), 1);
        ::setenv("FAKE_SYSTEMCTL_UNITS", units_.path().c_str(), 1);
    }
    SystemdUserBackend backend() const {
        return SystemdUserBackend({test::FakeSystemctl::Program(), units_.path().string(), 10s});
    }
    void installUnit() const { units_.write(kUnit, "[Service]\nExecStart=\"/opt/k/Korvane_svc\"\n"); }
    fs::path unitFile() const { return units_ / kUnit; }
    ServiceDefinition definition() const { return {"KorvaneSVC", "Korvane", "/opt/k o/Korvane_svc"}; }

    test::FakeSystemctl systemctl_;
    test::TempDir units_;
};

struct RequestCase {
    const char* name;
    std::function<void(SystemdUserBackend&)> request;
    const char* call;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemdUserRequestTest : public SystemdUserBackendTest,
                               public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SystemdUserRequestTest, RunsSystemctlForTheUserWithTheseArguments) {
    installUnit();
    SystemdUserBackend b = backend();
    GetParam().request(b);
    EXPECT_EQ(systemctl_.calls(), Calls{GetParam().call});
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SystemdUserRequestTest,
    ::testing::Values(RequestCase{"Connect", [](SystemdUserBackend& b) { b.connect(); },
                                  "--user show --property=Version"},
                      RequestCase{"Exists", [](SystemdUserBackend& b) { b.exists("KorvaneSVC"); },
                                  "--user show --property=LoadState --value KorvaneSVC.service"},
                      RequestCase{"State", [](SystemdUserBackend& b) { b.state("KorvaneSVC"); },
                                  "--user show --property=ActiveState --value KorvaneSVC.service"},
                      // Neither waits for the service: the caller is the main window's only thread.
                      RequestCase{"Start", [](SystemdUserBackend& b) { b.start("KorvaneSVC"); },
                                  "--user start --no-block KorvaneSVC.service"},
                      RequestCase{"Stop", [](SystemdUserBackend& b) { b.stop("KorvaneSVC"); },
                                  "--user stop --no-block KorvaneSVC.service"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemdUserBackendTest, AServiceExistsWhileItsUnitIsKnown) {
    SystemdUserBackend b = backend();
    EXPECT_FALSE(b.exists("KorvaneSVC"));
    installUnit();
    EXPECT_TRUE(b.exists("KorvaneSVC"));
}

struct StateCase {
    const char* activeState;
    std::optional<ServiceState> state;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.activeState;
}

class SystemdUserStateTest : public SystemdUserBackendTest,
                             public ::testing::WithParamInterface<StateCase> {};

TEST_P(SystemdUserStateTest, ReadsTheUnitsActiveState) {
    installUnit();
    systemctl_.setActiveState(kUnit, GetParam().activeState);
    EXPECT_EQ(backend().state("KorvaneSVC"), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(States, SystemdUserStateTest,
                         ::testing::Values(StateCase{"active", ServiceState::Running},
                                           StateCase{"reloading", ServiceState::Running},
                                           StateCase{"activating", ServiceState::StartPending},
                                           StateCase{"deactivating", ServiceState::StopPending},
                                           StateCase{"inactive", ServiceState::Stopped},
                                           StateCase{"failed", ServiceState::Stopped},
                                           StateCase{"maintenance", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.activeState); });

TEST_F(SystemdUserBackendTest, WithoutAManagerNothingSucceeds) {
    installUnit();
    systemctl_.setDown();
    SystemdUserBackend b = backend();
    EXPECT_FALSE(b.connect());
    EXPECT_FALSE(b.exists("KorvaneSVC"));
    EXPECT_FALSE(b.start("KorvaneSVC"));
    EXPECT_EQ(b.state("KorvaneSVC"), std::nullopt);
    const RegistrationResult result = b.deleteService("KorvaneSVC");
    EXPECT_EQ(result.outcome, RegistrationResult::Outcome::ManagerUnreachable);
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
    EXPECT_EQ(test::TempDir::read(unitFile()), *UnitFileText(definition(), problem));
    struct stat info {};
    ASSERT_EQ(::stat(unitFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(systemctl_.calls(), (Calls{"--user show --property=Version", "--user daemon-reload",
                                         "--user enable --quiet KorvaneSVC.service"}));
    EXPECT_TRUE(systemctl_.enabled(kUnit));
    EXPECT_TRUE(b.exists("KorvaneSVC"));
}

TEST_F(SystemdUserBackendTest, RegisteringMakesTheUnitFolder) {
    const fs::path folder = units_ / "config" / "systemd" / "user";
    ::setenv("FAKE_SYSTEMCTL_UNITS", folder.c_str(), 1);
    SystemdUserBackend b({test::FakeSystemctl::Program(), folder.string(), 10s});
    EXPECT_EQ(b.registerService(definition()).outcome, RegistrationResult::Outcome::Done);
    EXPECT_TRUE(fs::exists(folder / kUnit));
}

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
    EXPECT_EQ(result.error, "Failed to enable unit: Access denied");
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_EQ(systemctl_.calls().back(), "--user daemon-reload");
}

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
    EXPECT_EQ(Calls(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
              (Calls{"--user show --property=Version", "--user disable --quiet KorvaneSVC.service",
                     "--user daemon-reload"}));
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_FALSE(systemctl_.enabled(kUnit));
}

TEST_F(SystemdUserBackendTest, DeletingAServiceThatIsNotInstalledFails) {
    const RegistrationResult result = backend().deleteService("KorvaneSVC");
    EXPECT_EQ(result.outcome, RegistrationResult::Outcome::Failed);
    EXPECT_NE(result.error.find("not installed"), std::string::npos);
}

}  // namespace
}  // namespace korvane
