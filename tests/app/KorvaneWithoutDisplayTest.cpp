// The real Korvane with no display at all and nothing that chooses a platform for it: it picks the
// offscreen platform itself, says so once, and both the one-shot pull and a plain start work.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "CopyDataRecord.h"
#include "DovecotPop3Server.h"
#include "FakeSystemctl.h"
#include "FolderWatch.h"
#include "Patience.h"
#include "PrivateNetwork.h"
#include "ProgramRun.h"
#include "SmtpRecorderServer.h"
#include "StopChannelFolder.h"
#include "StopChannelSender.h"
#include "TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::kPatience;

const std::string kNotice =
    "Korvane: no display can be reached; running headless on the offscreen platform (log entries go to "
    "standard output)\n";

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// No display, no platform chosen, and a runtime folder of the test's own.
std::vector<std::string> WithoutDisplay(const fs::path& runtime) {
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    return {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR=" + runtime.string()};
}

std::string Message(int n) {
    return "From: <sender" + std::to_string(n) +
           "@example.test>\r\nTo: <box@example.test>\r\nSubject: " + std::to_string(n) + "\r\n\r\nbody " +
           std::to_string(n) + "\r\n";
}

// As from cron or over ssh: the command line's pull runs once and every message arrives.
TEST(KorvaneWithoutDisplay, TheOneShotPullMovesTheMailbox) {
    if (const std::string why = test::EnterPrivateNetwork(); !why.empty())
        GTEST_SKIP() << why;
    test::DovecotPop3Server dovecot(110, "anna", "geheim");
    test::SmtpRecorderServer smtp(25);
    dovecot.mailbox().Add(Message(1));
    dovecot.mailbox().Add(Message(2));
    test::TempDir home;

    // The pull's own time-out between two steps lies beyond the test's bound, which a server on loopback
    // never comes near.
    const test::ProgramResult run =
        test::RunProgram({KORVANE_BIN_DIR "/Korvane", "127.0.0.1", "anna", "geheim", "/t:300"},
                         WithoutDisplay(home / "runtime"), kPatience);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(Occurrences(run.err, kNotice), 1u) << run.err;
    const auto received = smtp.Messages();
    ASSERT_EQ(received.size(), 2u) << run.err;
    EXPECT_EQ(received[0].content, Message(1));
    EXPECT_EQ(received[1].content, Message(2));
    EXPECT_EQ(dovecot.mailbox().Count(), 0u);
}

// A plain start comes up with its window offscreen, serves its event loop and ends on the service's
// "stop" as it would under the service manager.
TEST(KorvaneWithoutDisplay, APlainStartRunsUntilTheServiceStopsIt) {
    test::TempDir home;
    // Korvane keeps its settings beside itself: a copy of its own in a folder of the test's own.
    const fs::path program = home / "Korvane";
    std::error_code linked;
    fs::create_hard_link(KORVANE_BIN_DIR "/Korvane", program, linked);
    if (linked)
        fs::copy_file(KORVANE_BIN_DIR "/Korvane", program);
    // "stop" ends Korvane only while its service is installed: the stand-in systemctl knows the unit.
    test::FakeSystemctl systemctl;
    home.write("units/KorvaneSVC.service", "[Service]\nExecStart=/bin/true\n");
    fs::create_directories(home / "bin");
    fs::create_symlink(test::FakeSystemctl::Program(), home / "bin" / "systemctl");
    std::vector<std::string> environment = WithoutDisplay(home / "runtime");
    environment.push_back("PATH=" + (home / "bin").string() + ":" + std::getenv("PATH"));
    environment.push_back("FAKE_SYSTEMCTL_DIR=" + systemctl.folder().string());
    environment.push_back("FAKE_SYSTEMCTL_UNITS=" + (home / "units").string());
    environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());

    const fs::path runtime = home / "runtime";
    const fs::path channel = runtime / "korvane";
    test::FolderWatch runtimeWatch(runtime);
    auto running =
        std::async(std::launch::async, [&] { return test::RunProgram({program}, environment, kPatience); });

    // Its stop channel opens once the window's bindings are made: first its folder, then its socket,
    // which appears under its name only once it listens. Then "stop" goes to it.
    std::size_t reached = 0;
    if (runtimeWatch.waitUntil([&] { return fs::exists(channel); }, kPatience)) {
        test::FolderWatch channelWatch(channel);
        const bool listening = channelWatch.waitUntil(
            [&] {
                for (const auto& entry : fs::directory_iterator(channel)) {
                    if (IsListenerSocketName(entry.path().filename().string()))
                        return true;
                }
                return false;
            },
            kPatience);
        std::string problem;
        const auto folder = PrepareChannelFolder(channel.string(), ::geteuid(), false, problem);
        if (listening && folder)
            reached = SendToEveryMainWindow(*folder, CommandRecord("stop"));
        EXPECT_TRUE(listening) << "Korvane's stop channel never opened";
        EXPECT_TRUE(folder) << problem;
    } else {
        ADD_FAILURE() << "Korvane never made its channel folder";
    }
    const test::ProgramResult run = running.get();
    EXPECT_EQ(reached, 1u) << run.err;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(Occurrences(run.err, kNotice), 1u) << run.err;
}

}  // namespace
}  // namespace korvane
