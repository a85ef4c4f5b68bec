#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "StopChannelReceiver.h"
#include "StopChannelSender.h"
#include "TempDir.h"
#include "UnixSocketAddress.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// A connected socket that sends raw bytes, for peers that do not follow the record's rules.
class RawPeer {
public:
    explicit RawPeer(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto address = UnixSocketAddress(path);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    }
    ~RawPeer() { close(); }
    bool connected() const { return connected_; }
    void send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

class StopChannelTest : public ::testing::Test {
protected:
    std::string socketPath() const { return (temp_ / "TKorvaneMainForm").string(); }
    test::TempDir temp_;
};

TEST_F(StopChannelTest, TheReceiverGetsTheRecordAsSent) {
    StopChannelReceiver receiver(socketPath());
    EXPECT_TRUE(SendCopyData(socketPath(), CommandRecord("stop")));
    const auto record = receiver.waitForRecord(5s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->dwData, 0u);
    EXPECT_EQ(record->data, "stop\0"s);
}

TEST_F(StopChannelTest, TheSocketIsForItsUserAloneAndGoesWithTheReceiver) {
    {
        StopChannelReceiver receiver(socketPath());
        struct stat info {};
        ASSERT_EQ(::stat(socketPath().c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(std::filesystem::exists(socketPath()));
}

TEST_F(StopChannelTest, SendingWithNobodyListeningFailsAtOnce) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(SendCopyData(socketPath(), CommandRecord("stop")));
    // A socket file whose program ended refuses the connection.
    { StopChannelReceiver gone(socketPath()); }
    temp_.write("TKorvaneMainForm", "not a socket");
    EXPECT_FALSE(SendCopyData(socketPath(), CommandRecord("stop")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

TEST_F(StopChannelTest, TakesOverASocketLeftByAProgramThatEnded) {
    // A program killed while listening leaves its socket file behind.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto address = UnixSocketAddress(socketPath());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(std::filesystem::exists(socketPath()));
    StopChannelReceiver receiver(socketPath());
    EXPECT_TRUE(SendCopyData(socketPath(), CommandRecord("stop")));
    EXPECT_TRUE(receiver.waitForRecord(5s));
}

// After Run the service starts a new Korvane while the old one may still be ending: the new one must get
// the service's "stop".
TEST_F(StopChannelTest, TheNewestListenerTakesTheChannel) {
    auto older = std::make_unique<StopChannelReceiver>(socketPath());
    StopChannelReceiver newer(socketPath());
    EXPECT_TRUE(SendCopyData(socketPath(), CommandRecord("stop")));
    EXPECT_TRUE(newer.waitForRecord(5s));
    EXPECT_FALSE(older->waitForRecord(100ms));
    // The older one, ending, leaves the newer one's socket in place.
    older.reset();
    EXPECT_TRUE(SendCopyData(socketPath(), CommandRecord("stop")));
    EXPECT_TRUE(newer.waitForRecord(5s));
}

TEST_F(StopChannelTest, ConnectionsWithoutAWholeRecordYieldNothingAndAreClosed) {
    StopChannelReceiver receiver(socketPath());
    {
        RawPeer partial(socketPath());
        ASSERT_TRUE(partial.connected());
        partial.send("\0\0\0\0\5\0\0\0st"s);
    }
    {
        RawPeer garbage(socketPath());
        garbage.send("\0\0\0\0\xff\xff\xff\xff"s);
    }
    { RawPeer silent(socketPath()); }
    EXPECT_FALSE(receiver.waitForRecord(300ms));
    // The channel still works afterwards.
    EXPECT_TRUE(SendCopyData(socketPath(), CommandRecord("stop")));
    EXPECT_TRUE(receiver.waitForRecord(5s));
}

TEST_F(StopChannelTest, ARecordSentInPiecesArrivesWhole) {
    StopChannelReceiver receiver(socketPath());
    RawPeer peer(socketPath());
    const std::string bytes = EncodeCopyData(CommandRecord("stop"));
    peer.send(bytes.substr(0, 3));
    EXPECT_FALSE(receiver.waitForRecord(100ms));
    peer.send(bytes.substr(3));
    const auto record = receiver.waitForRecord(5s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->data, "stop\0"s);
}

// Whether a record sent by a process running as `uid` reaches the receiver. The socket is opened to
// everybody here, so that nothing but the receiver's own check stands in the way.
std::optional<bool> ReachesReceiverFrom(uid_t uid, StopChannelReceiver& receiver) {
    ::chmod(receiver.socketPath().c_str(), 0666);
    const std::string path = receiver.socketPath();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        ::_exit(SendCopyData(path, CommandRecord("stop")) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;  // the peer could not even send
    return receiver.waitForRecord(1s).has_value();
}

TEST_F(StopChannelTest, HearsOnlyItsOwnUserAndRoot) {
    if (geteuid() != 0)
        GTEST_SKIP() << "playing a peer of another user needs root";
    ::chmod(temp_.path().c_str(), 0755);
    StopChannelReceiver receiver(socketPath());
    EXPECT_EQ(ReachesReceiverFrom(0, receiver), std::optional<bool>(true));
    EXPECT_EQ(ReachesReceiverFrom(65534, receiver), std::optional<bool>(false));
}

}  // namespace
}  // namespace korvane
