#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>

#include "DisplayReach.h"
#include "DisplayServer.h"
#include "Patience.h"
#include "TempDir.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

struct NameCase {
    const char* name;
    std::string display;
    bool parsed;
    std::string socketFile;  // for a local display
    std::string host;        // for a display on a host
    int port;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class X11NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(X11NameTest, FindsWhereTheServerListens) {
    const auto address = X11AddressOf(GetParam().display);
    ASSERT_EQ(address.has_value(), GetParam().parsed);
    if (!address)
        return;
    EXPECT_EQ(address->socketFile, GetParam().socketFile);
    EXPECT_EQ(address->host, GetParam().host);
    EXPECT_EQ(address->port, GetParam().port);
    // The local server is asked on its abstract name first, which is its file's path.
    const bool local =
        !GetParam().socketFile.empty() && GetParam().socketFile.rfind("/tmp/.X11-unix/", 0) == 0;
    EXPECT_EQ(address->abstractSocket, local ? GetParam().socketFile : "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, X11NameTest,
    ::testing::Values(
        NameCase{"Local", ":0", true, "/tmp/.X11-unix/X0", "", 0},
        NameCase{"LocalScreen", ":1.0", true, "/tmp/.X11-unix/X1", "", 0},
        NameCase{"UnixHost", "unix:12", true, "/tmp/.X11-unix/X12", "", 0},
        NameCase{"UnixProtocol", "unix/:3", true, "/tmp/.X11-unix/X3", "", 0},
        NameCase{"SshForwarded", "localhost:10.0", true, "", "localhost", 6010},
        NameCase{"Address", "192.0.2.7:2", true, "", "192.0.2.7", 6002},
        NameCase{"TcpProtocol", "tcp/:0", true, "", "localhost", 6000},
        NameCase{"Ipv6", "[::1]:4", true, "", "::1", 6004},
        NameCase{"SocketPath", "/private/tmp/launch-x/org.x:0", true, "/private/tmp/launch-x/org.x", "", 0},
        NameCase{"Empty", "", false, "", "", 0}, NameCase{"NoNumber", "host:", false, "", "", 0},
        NameCase{"NoColon", "wayland-0", false, "", "", 0}, NameCase{"BadScreen", ":0.x", false, "", "", 0},
        NameCase{"Huge", ":999999", false, "", "", 0},
        NameCase{"OtherProtocol", "decnet/host:0", false, "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandSocket, IsTheNameInTheRuntimeFolderUnlessItIsAbsolute) {
    EXPECT_EQ(WaylandSocketOf("wayland-0", "/run/user/1000"), "/run/user/1000/wayland-0");
    EXPECT_EQ(WaylandSocketOf("/run/other/wl", "/run/user/1000"), "/run/other/wl");
    EXPECT_EQ(WaylandSocketOf("wayland-0", ""), "");
    EXPECT_EQ(WaylandSocketOf("wayland-0", "relative"), "");
    EXPECT_EQ(WaylandSocketOf("", "/run/user/1000"), "");
}

// A stand-in's listening socket takes the connection at once and a name without a server is refused at
// once, so only a fault reaches the bound, and the first answer that does not come ends the test.
using test::kPatience;

// Each display name counts only while a server answers on it.
TEST(DisplayReachable, OnlyWhileAServerAnswers) {
    test::TempDir temp;
    const std::string runtime = temp.path().string();
    EXPECT_FALSE(DisplayReachable({"", "", runtime}, kPatience));
    EXPECT_FALSE(DisplayReachable({"", "wayland-0", runtime}, kPatience)) << "a name without a socket";
    {
        test::DisplayServer wayland(runtime + "/wayland-0", false);
        ASSERT_TRUE(DisplayReachable({"", "wayland-0", runtime}, kPatience));
        ASSERT_TRUE(DisplayReachable({"", runtime + "/wayland-0", ""}, kPatience));
        EXPECT_FALSE(DisplayReachable({"", "wayland-1", runtime}, kPatience));
    }
    // The socket file of a display server that ended stays behind.
    EXPECT_FALSE(DisplayReachable({"", "wayland-0", runtime}, kPatience));

    // A local X server, by its abstract name, which no other test or desktop uses.
    const int number = 50000 + static_cast<int>(::getpid() % 40000);
    EXPECT_FALSE(DisplayReachable({":" + std::to_string(number), "", runtime}, kPatience));
    {
        test::DisplayServer x11("/tmp/.X11-unix/X" + std::to_string(number), true);
        ASSERT_TRUE(DisplayReachable({":" + std::to_string(number) + ".0", "", runtime}, kPatience));
        ASSERT_TRUE(DisplayReachable({":" + std::to_string(number), "wayland-9", runtime}, kPatience));
    }

    // A forwarded display on a TCP port, as ssh hands one out; a port that nobody holds answers no more.
    int port = 0;
    {
        test::DisplayServer forwarded;
        port = forwarded.port;
        ASSERT_GT(port, 6000);
        ASSERT_TRUE(DisplayReachable({"127.0.0.1:" + std::to_string(port - 6000), "", ""}, kPatience));
    }
    EXPECT_FALSE(DisplayReachable({"127.0.0.1:" + std::to_string(port - 6000), "", ""}, kPatience));
    EXPECT_FALSE(DisplayReachable({"not a display", "", ""}, kPatience));
}

}  // namespace
}  // namespace korvane
