/*
 * Drives ServiceManager over a FakeServiceBackend, which records each request as a line in calls
 * and counts open connections in openConnections. The tests check three things. A manager whose
 * ConnectAndOpen failed sends nothing more to the backend. Start, stop and status act on the
 * service that was opened. Destroying a manager releases its connection, even when a backend step
 * throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FakeServiceBackend.h"
#include "ServiceManager.h"

namespace korvane {
namespace {

using Calls = std::vector<std::string>;

// With the manager down, only the connect is recorded, not even a disconnect. With the manager up
// but the service absent, the exists question is followed by a disconnect, and the later
// StartService and GetServiceStatus reach nothing.
TEST(ServiceManager, AskesNothingOfAServiceItCouldNotReach) {
    FakeServiceBackend down;
    down.managerUp = false;
    down.services["KorvaneSVC"] = ServiceState::Running;
    {
        ServiceManager manager(down);
        EXPECT_FALSE(manager.ConnectAndOpen("KorvaneSVC"));
        EXPECT_FALSE(manager.StopService());
        EXPECT_FALSE(manager.ServiceRunning());
    }
    EXPECT_EQ(down.calls, Calls{"connect"});

    FakeServiceBackend empty;
    {
        ServiceManager manager(empty);
        EXPECT_FALSE(manager.ConnectAndOpen("KorvaneSVC"));
        EXPECT_FALSE(manager.StartService());
        EXPECT_EQ(manager.GetServiceStatus(), std::nullopt);
    }
    EXPECT_EQ(empty.calls, (Calls{"connect", "exists KorvaneSVC", "disconnect"}));
}

TEST(ServiceManager, OperatesOnTheServiceItOpened) {
    FakeServiceBackend backend;
    backend.services["KorvaneSVC"] = ServiceState::Stopped;
    ServiceManager manager(backend);
    ASSERT_TRUE(manager.ConnectAndOpen("KorvaneSVC"));
    EXPECT_FALSE(manager.ServiceRunning());
    EXPECT_TRUE(manager.StartService());
    EXPECT_TRUE(manager.ServiceRunning());
    EXPECT_EQ(manager.GetServiceStatus(), ServiceState::Running);
    EXPECT_TRUE(manager.StopService());
    EXPECT_EQ(manager.GetServiceStatus(), ServiceState::Stopped);
}

TEST(ServiceManager, PassesNoStartArguments) {
    FakeServiceBackend backend;
    backend.services["KorvaneSVC"] = ServiceState::Stopped;
    ServiceManager manager(backend);
    ASSERT_TRUE(manager.ConnectAndOpen("KorvaneSVC"));
    // Start arguments are refused outright: the call fails and the fake still has the service
    // Stopped.
    EXPECT_FALSE(manager.StartServiceWithArgs(1, "-debug"));
    EXPECT_EQ(backend.services["KorvaneSVC"], ServiceState::Stopped);
}

TEST(ServiceManager, ReleasingEndsTheConnectionAlsoAfterAFailedStep) {
    FakeServiceBackend backend;
    backend.services["KorvaneSVC"] = ServiceState::Running;
    for (int i = 0; i < 3; ++i) {
        ServiceManager manager(backend);
        manager.ConnectAndOpen("KorvaneSVC");
        manager.ServiceRunning();
    }
    EXPECT_EQ(backend.openConnections, 0);

    // An exists that throws leaves ConnectAndOpen by the exception, and the manager's destructor,
    // run during unwinding, must still bring the count back to zero.
    backend.throwOnExists = true;
    EXPECT_THROW(
        {
            ServiceManager manager(backend);
            manager.ConnectAndOpen("KorvaneSVC");
        },
        std::runtime_error);
    EXPECT_EQ(backend.openConnections, 0);
}

}  // namespace
}  // namespace korvane
