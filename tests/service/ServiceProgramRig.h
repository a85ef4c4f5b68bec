#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeSystemctl.h"
#include "StopChannelReceiver.h"
#include "TempDir.h"

namespace korvane::test {

// The service program copied into a folder of its own (a name with a blank, "%" and "$") beside the
// stand-in main program, with its own runtime folder for the "stop" channel, its own user configuration
// for unit files, and the stand-in systemctl first on its PATH.
class ServiceProgramRig {
public:
    explicit ServiceProgramRig(bool withMainProgram = true);
    ~ServiceProgramRig();

    // Starts the service program; `asService` gives it the invocation id that systemd gives a service.
    pid_t start(const std::vector<std::string>& arguments, bool asService);
    // Runs it to its end (at most 30 s) and returns its exit status, or -1.
    int run(const std::vector<std::string>& arguments);
    // The exit status once the process has ended, or nothing when `limit` passed first.
    std::optional<int> waitForEnd(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool stillRunning(pid_t pid);
    // Waits until the service takes its requests as signals (so a signal sent now is a request, not a
    // kill); false when it does not within `limit`.
    bool waitUntilServing(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(10));

    // Listens on the main window's channel in the main program's place.
    StopChannelReceiver& receiver();
    // Every record that reaches the receiver within `limit`.
    std::vector<std::string> commandsWithin(std::chrono::milliseconds limit);

    std::vector<std::string> reportLines(std::size_t atLeast,
                                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    std::string output() const { return TempDir::read(root_ / "out"); }
    std::string errors() const { return TempDir::read(root_ / "err"); }
    const FakeSystemctl& systemctl() const { return systemctl_; }
    std::filesystem::path servicePath() const { return programFolder_ / "Korvane_svc"; }
    std::filesystem::path unitFile() const { return root_.path() / "config/systemd/user/KorvaneSVC.service"; }
    // Settings in the environment of the service program (and of systemctl, which it runs).
    void set(const std::string& name, const std::string& value) { environment_[name] = value; }

private:
    TempDir root_;
    FakeSystemctl systemctl_;
    std::filesystem::path programFolder_;
    std::map<std::string, std::string> environment_;
    std::unique_ptr<StopChannelReceiver> receiver_;
    std::vector<pid_t> started_;
};

}  // namespace korvane::test
