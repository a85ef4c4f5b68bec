#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "NotifyListener.h"
#include "NotifySocket.h"
#include "Patience.h"
#include "TempDir.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

using test::kPatience;

struct AddressCase {
    const char* name;
    bool abstract;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

class NotifySocketTest : public ::testing::TestWithParam<AddressCase> {
protected:
    std::string address() const {
        if (GetParam().abstract)
            return "@" + temp_.path().filename().string() + "/notify";
        return (temp_ / "notify").string();
    }
    test::TempDir temp_;
};

// A report of several lines reaches the manager as one datagram, byte for byte.
TEST_P(NotifySocketTest, HandsEachReportToTheManagerAsOneDatagram) {
    test::NotifyListener manager(address());
    NotifySocket socket(address());
    EXPECT_TRUE(socket.send("READY=1"));
    socket.notify("STOPPING=1\nSTATUS=Pausiert");
    EXPECT_EQ(manager.next(kPatience), "READY=1");
    EXPECT_EQ(manager.next(kPatience), "STOPPING=1\nSTATUS=Pausiert");
}

INSTANTIATE_TEST_SUITE_P(Addresses, NotifySocketTest,
                         ::testing::Values(AddressCase{"File", false}, AddressCase{"Abstract", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NotifySocket, TakesTheManagersSocketOutOfTheEnvironmentForGood) {
    test::TempDir temp;
    test::NotifyListener manager((temp / "notify").string());
    ::setenv("NOTIFY_SOCKET", manager.address().c_str(), 1);
    NotifySocket socket = NotifySocket::FromEnvironment();
    // A program the service starts inherits the environment; it must not speak for the service.
    EXPECT_EQ(std::getenv("NOTIFY_SOCKET"), nullptr);
    EXPECT_TRUE(socket.send("READY=1"));
    EXPECT_EQ(manager.next(kPatience), "READY=1");
}

// Run by hand, or by a manager that does not listen, the service goes on without a word.
TEST(NotifySocket, WithoutAManagerEveryReportIsDropped) {
    test::TempDir temp;
    const std::vector<std::string> addresses{"",  "relative/notify",          "vsock:2:1234",
                                             "@", (temp / "nobody").string(), "/" + std::string(200, 'x')};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        NotifySocket socket(address);
        EXPECT_FALSE(socket.send("READY=1"));
        socket.notify("STOPPING=1");
    }
    ::unsetenv("NOTIFY_SOCKET");
    EXPECT_FALSE(NotifySocket::FromEnvironment().send("READY=1"));
}

}  // namespace
}  // namespace korvane
