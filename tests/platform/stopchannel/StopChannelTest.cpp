#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "Patience.h"
#include "StopChannelFolder.h"
#include "StopChannelReceiver.h"
#include "StopChannelSender.h"
#include "TempDir.h"
#include "UnixSocketAddress.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

using test::kPatience;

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
    std::string folder() const { return temp_.path().string(); }
    // The names in the folder that a sender addresses.
    std::set<std::string> listenerSockets() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp_.path())) {
            if (IsListenerSocketName(entry.path().filename().string()))
                names.insert(entry.path().string());
        }
        return names;
    }
    // A socket like a Korvane's whose program was killed: still there, nobody listening.
    std::string plantLeftOverSocket(const std::string& name) const {
        const std::string path = (temp_ / name).string();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto address = UnixSocketAddress(path);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
        ::listen(fd, 1);
        ::close(fd);
        return path;
    }
    test::TempDir temp_;
};

TEST_F(StopChannelTest, TheReceiverGetsTheRecordAsSent) {
    StopChannelReceiver receiver(folder());
    EXPECT_TRUE(SendCopyData(receiver.socketPath(), CommandRecord("stop")));
    const auto record = receiver.waitForRecord(kPatience);
    ASSERT_TRUE(record) << "the record sent never arrived";
    EXPECT_EQ(record->dwData, 0u);
    EXPECT_EQ(record->data, "stop\0"s);
}

TEST_F(StopChannelTest, TheSocketIsForItsUserAloneAndGoesWithTheReceiver) {
    {
        StopChannelReceiver receiver(folder());
        struct stat info {};
        ASSERT_EQ(::stat(receiver.socketPath().c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Nothing but the socket, under its own name, is left of getting it ready.
        EXPECT_EQ(listenerSockets(), std::set<std::string>{receiver.socketPath()});
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp_.path()));
}

// Nobody comes to listen while the test waits, so a sender that waited for a listener would never return.
TEST_F(StopChannelTest, SendingWithNobodyListeningFailsAtOnce) {
    // Left behind rather than waited for, should it never return.
    auto sent = std::make_shared<std::promise<std::vector<std::size_t>>>();
    std::future<std::vector<std::size_t>> taken = sent->get_future();
    std::thread([sent, folder = folder()] {
        sent->set_value({SendToEveryMainWindow(folder, CommandRecord("stop")),
                         SendCopyData(folder + "/TKorvaneMainForm.1-0", CommandRecord("stop")) ? 1u : 0u,
                         SendToEveryMainWindow(folder + "/missing", CommandRecord("stop"))});
    }).detach();
    ASSERT_EQ(taken.wait_for(kPatience), std::future_status::ready) << "sending waits for somebody to listen";
    EXPECT_EQ(taken.get(), (std::vector<std::size_t>{0, 0, 0}));
}

// A Korvane killed while listening leaves its socket behind; the next "stop" clears it away and still
// reaches the Korvanes that run. Files of other kinds and other names are left alone.
TEST_F(StopChannelTest, TheSenderRemovesSocketsThatNobodyListensOnAnyMore) {
    const std::string leftOver = plantLeftOverSocket("TKorvaneMainForm.999999-0");
    const std::string other = plantLeftOverSocket("other");
    temp_.write("TKorvaneMainForm.999999-1", "not a socket");
    StopChannelReceiver running(folder());
    EXPECT_EQ(SendToEveryMainWindow(folder(), CommandRecord("stop")), 1u);
    EXPECT_TRUE(running.waitForRecord(kPatience)) << "the running one never got the record";
    EXPECT_FALSE(std::filesystem::exists(leftOver));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(temp_ / "TKorvaneMainForm.999999-1"));
}

// One step of a history of Korvanes: the start or the end of Korvane `instance`.
struct Step {
    bool start;
    int instance;
};

// Every history of `count` Korvanes that start and end in any order, the service's "stop" coming at the
// end: each Korvane starts once, may end before the "stop", and at least one still runs then.
void EveryHistory(int count, std::vector<Step>& sofar, std::vector<int>& state,
                  std::vector<std::vector<Step>>& out) {
    const bool allStarted = std::count(state.begin(), state.end(), 0) == 0;
    if (allStarted && std::count(state.begin(), state.end(), 1) > 0)
        out.push_back(sofar);
    for (int i = 0; i < count; ++i) {
        if (state[i] == 2)
            continue;
        const bool start = state[i] == 0;
        ++state[i];
        sofar.push_back({start, i});
        EveryHistory(count, sofar, state, out);
        sofar.pop_back();
        --state[i];
    }
}

std::string Describe(const std::vector<Step>& history) {
    std::string text;
    for (const Step& step : history)
        text += std::string(step.start ? "+" : "-") + static_cast<char>('A' + step.instance) + " ";
    return text + "stop";
}

TEST_F(StopChannelTest, EveryRunningKorvaneHearsStopWhateverTheOrderOfStartingAndEnding) {
    for (const int count : {2, 3}) {
        std::vector<std::vector<Step>> histories;
        std::vector<Step> sofar;
        std::vector<int> state(count, 0);  // 0 not started, 1 running, 2 ended
        EveryHistory(count, sofar, state, histories);
        for (const auto& history : histories) {
            SCOPED_TRACE(Describe(history));
            std::vector<std::unique_ptr<StopChannelReceiver>> korvanes(count);
            for (const Step& step : history) {
                if (step.start)
                    korvanes[step.instance] = std::make_unique<StopChannelReceiver>(folder());
                else
                    korvanes[step.instance].reset();
            }
            const auto running = static_cast<std::size_t>(
                std::count_if(korvanes.begin(), korvanes.end(), [](const auto& k) { return k != nullptr; }));
            EXPECT_EQ(listenerSockets().size(), running);
            EXPECT_EQ(SendToEveryMainWindow(folder(), CommandRecord("stop")), running);
            for (const auto& korvane : korvanes) {
                if (!korvane)
                    continue;
                const auto record = korvane->waitForRecord(kPatience);
                ASSERT_TRUE(record) << "a running Korvane never got the record";
                EXPECT_EQ(CommandText(*record), "stop");
            }
        }
    }
}

// Each peer has sent all it ever sends and gone before the receiver looks, so what it reads is all there is.
TEST_F(StopChannelTest, ConnectionsWithoutAWholeRecordYieldNothingAndAreClosed) {
    StopChannelReceiver receiver(folder());
    {
        RawPeer partial(receiver.socketPath());
        ASSERT_TRUE(partial.connected());
        partial.send("\0\0\0\0\5\0\0\0st"s);
    }
    {
        RawPeer garbage(receiver.socketPath());
        garbage.send("\0\0\0\0\xff\xff\xff\xff"s);
    }
    { RawPeer silent(receiver.socketPath()); }
    const std::vector<int> connections = receiver.acceptWaiting();
    ASSERT_EQ(connections.size(), 3u);
    for (const int connection : connections) {
        const StopChannelReceiver::ReadOutcome outcome = receiver.readFrom(connection);
        EXPECT_FALSE(outcome.record);
        EXPECT_TRUE(outcome.finished);
    }
    // The channel still works afterwards.
    EXPECT_TRUE(SendCopyData(receiver.socketPath(), CommandRecord("stop")));
    const auto record = receiver.waitForRecord(kPatience);
    ASSERT_TRUE(record) << "the whole record sent after them never arrived";
    EXPECT_EQ(record->data, "stop\0"s);
}

// The first piece is there before the receiver looks, and the rest comes only after it has read that.
TEST_F(StopChannelTest, ARecordSentInPiecesArrivesWhole) {
    StopChannelReceiver receiver(folder());
    RawPeer peer(receiver.socketPath());
    const std::string bytes = EncodeCopyData(CommandRecord("stop"));
    peer.send(bytes.substr(0, 3));
    const std::vector<int> connections = receiver.acceptWaiting();
    ASSERT_EQ(connections.size(), 1u);
    const StopChannelReceiver::ReadOutcome firstPiece = receiver.readFrom(connections[0]);
    EXPECT_FALSE(firstPiece.record);
    EXPECT_FALSE(firstPiece.finished);
    peer.send(bytes.substr(3));
    const auto record = receiver.waitForRecord(kPatience);
    ASSERT_TRUE(record) << "the record never arrived whole";
    EXPECT_EQ(record->data, "stop\0"s);
}

// Whether a record sent by a process running as `uid` reaches the receiver. The socket is opened to
// everybody here, so that nothing but the receiver's own check stands in the way. The sender has ended
// before the receiver looks, so its connection, if any, is waiting with the whole record.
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
    const std::vector<int> heard = receiver.acceptWaiting();
    return !heard.empty() && receiver.readFrom(heard[0]).record.has_value();
}

TEST_F(StopChannelTest, HearsOnlyItsOwnUserAndRoot) {
    if (geteuid() != 0)
        GTEST_SKIP() << "playing a peer of another user needs root";
    ::chmod(temp_.path().c_str(), 0755);
    StopChannelReceiver receiver(folder());
    EXPECT_EQ(ReachesReceiverFrom(0, receiver), std::optional<bool>(true));
    EXPECT_EQ(ReachesReceiverFrom(65534, receiver), std::optional<bool>(false));
}

}  // namespace
}  // namespace korvane
