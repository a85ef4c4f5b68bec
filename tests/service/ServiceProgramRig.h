#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeSystemctl.h"
#include "NotifyListener.h"
#include "Patience.h"
#include "StopChannelReceiver.h"
#include "TempDir.h"

namespace korvane::test {

// The service program copied into a folder of its own (a name with a blank, "%" and "$") beside the
// stand-in main program, with its own runtime folder for the "stop" channel, its own user configuration
// for unit files, the stand-in systemctl first on its PATH, and the rig listening as the service
// manager on the notification socket that a service run is given.
//
// Every wait ends at the event it waits for; its bound of minutes, far beyond what a slow start needs,
// is reached only when the event never comes.
class ServiceProgramRig {
public:
    explicit ServiceProgramRig(bool withMainProgram = true);
    ~ServiceProgramRig();

    // Starts the service program; `asService` gives it the invocation id and the notification socket
    // that systemd gives a service.
    pid_t start(const std::vector<std::string>& arguments, bool asService);
    // Starts the stand-in main program beside the service program as a user would, listening on the
    // channel and writing its report to `report` (a file name in the rig's folder).
    pid_t startMainProgramByHand(const std::string& report);
    // Runs it to its end and returns its exit status, or -1.
    int run(const std::vector<std::string>& arguments);
    // The exit status once the process has ended, or nothing when `limit` passed first.
    std::optional<int> waitForEnd(pid_t pid, std::chrono::milliseconds limit = kPatience);
    bool stillRunning(pid_t pid);
    // Waits until the service tells the manager it is ready: it has started and takes its requests as
    // signals, so a signal sent now is a request, not a kill. False when it does not within `limit`.
    bool waitUntilServing(std::chrono::milliseconds limit = kPatience);
    // Waits until the service tells the manager that it stops.
    bool waitUntilStopping(std::chrono::milliseconds limit = kPatience);
    // Every report the manager has heard so far.
    const std::vector<std::string>& managerHeard() const { return manager_.heard(); }

    // Listens on the main window's channel in the main program's place.
    StopChannelReceiver& receiver();
    // The records that reach the receiver, in the order they were sent, once there are `count` of them or
    // `limit` has passed.
    std::vector<std::string> commands(std::size_t count, std::chrono::milliseconds limit = kPatience);
    // The records still waiting at the receiver, taken without waiting. Asked once every sender has sent
    // (it has ended, or it has said something it says only after sending), this is all that was ever
    // sent: a connection that a sender has made is waiting to be taken, with what it sent on it.
    std::vector<std::string> commandsLeft();

    std::vector<std::string> reportLines(std::size_t atLeast,
                                         std::chrono::milliseconds limit = kPatience) const;
    std::vector<std::string> reportLines(const std::string& report, std::size_t atLeast) const;
    // The main program's report as it is now.
    std::vector<std::string> reportSoFar() const { return reportLines(0); }

    // Waits until the service program last started and whatever it started have all ended: what it
    // starts inherits its standard output, which reaches its end only once the last of them lets go. By
    // then a main program it started has told of its start.
    bool waitUntilAllItStartedEnded(std::chrono::milliseconds limit = kPatience);
    // The service program's standard output, whole: once it and whatever it started have ended.
    std::string output();
    std::string errors() const { return TempDir::read(root_ / "err"); }
    const FakeSystemctl& systemctl() const { return systemctl_; }
    std::filesystem::path servicePath() const { return programFolder_ / "Korvane_svc"; }
    std::filesystem::path channelFolder() const { return root_.path() / "runtime/korvane"; }
    std::filesystem::path unitFile() const { return root_.path() / "config/systemd/user/KorvaneSVC.service"; }
    // Settings in the environment of the service program (and of systemctl, which it runs).
    void set(const std::string& name, const std::string& value) { environment_[name] = value; }

private:
    pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& environment, bool captureOutput);
    // Takes every connection waiting at the receiver and what has arrived on each one it holds.
    void takeWaitingCommands();

    TempDir root_;
    FakeSystemctl systemctl_;
    NotifyListener manager_;
    std::filesystem::path programFolder_;
    std::map<std::string, std::string> environment_;
    std::unique_ptr<StopChannelReceiver> receiver_;
    std::list<int> connections_;     // taken from the receiver, in the order they came
    std::deque<std::string> heard_;  // records taken, not yet handed out
    std::vector<pid_t> started_;
    int output_ = -1;                 // reading end of the last service program's standard output
    std::vector<int> formerOutputs_;  // of earlier ones: kept open, so a late writer is not killed
    std::string outputText_;
    bool outputEnded_ = false;
};

}  // namespace korvane::test
