#include "ServiceProgramRig.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "ChildExit.h"
#include "Readable.h"
#include "StartReport.h"
#include "StopChannelFolder.h"

extern char** environ;

namespace korvane::test {

namespace fs = std::filesystem;

// manager_ can use root_ here because root_ is declared before it and is built first.
ServiceProgramRig::ServiceProgramRig(bool withMainProgram) : manager_((root_ / "notify").string()) {
    // A path split at blanks or expanded at "%" or "$" no longer names this folder.
    programFolder_ = root_ / "Kor vane 100%$HOME";
    fs::create_directories(programFolder_);
    fs::copy_file(KORVANE_BIN_DIR "/Korvane_svc", programFolder_ / "Korvane_svc");
    // Without the main program the folder holds only Korvane_svc.
    if (withMainProgram)
        fs::copy_file(FakeKorvaneProgram(), programFolder_ / "Korvane");
    fs::create_directories(root_ / "runtime");
    ::chmod((root_ / "runtime").c_str(), 0700);
    fs::create_directories(root_ / "bin");
    fs::create_symlink(FakeSystemctl::Program(), root_ / "bin" / "systemctl");
    fs::create_symlink(FakeSystemctl::LoginctlProgram(), root_ / "bin" / "loginctl");

    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        // An entry without "=" gets its whole text as both name and value, because npos + 1 wraps
        // to 0.
        environment_[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "INVOCATION_ID",
                             "FAKE_SYSTEMCTL_UNITS", "FAKE_SYSTEMCTL_RUN", "KORVANE_SERVICE_LAUNCH"})
        environment_.erase(name);
    environment_["PATH"] = (root_ / "bin").string() + ":" + environment_["PATH"];
    environment_["XDG_RUNTIME_DIR"] = (root_ / "runtime").string();
    environment_["XDG_CONFIG_HOME"] = (root_ / "config").string();
    // Only start() with asService gives a run the notification socket.
    environment_.erase("NOTIFY_SOCKET");
    environment_["FAKE_SYSTEMCTL_DIR"] = systemctl_.folder().string();
    environment_["FAKE_SYSTEMCTL_NOTIFY"] = manager_.address();
    environment_["START_REPORT"] = (root_ / "report").string();
    environment_["START_REPORT_LISTEN"] = "1";
}

ServiceProgramRig::~ServiceProgramRig() {
    // Only children still running are killed, and waitpid reaps each one so none is left as a
    // zombie.
    for (const pid_t pid : started_) {
        if (stillRunning(pid)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // A service that the stand-in systemctl started and a failed test left running.
    for (const auto& entry : fs::directory_iterator(systemctl_.folder())) {
        if (entry.path().filename().string().rfind("pid-", 0) == 0)
            ::kill(std::stoi(TempDir::read(entry.path())), SIGKILL);
    }
    for (const int fd : formerOutputs_)
        ::close(fd);
    if (output_ >= 0)
        ::close(output_);
}

pid_t ServiceProgramRig::start(const std::vector<std::string>& arguments, bool asService) {
    // A copy, so the settings for one run never reach environment_ or later runs.
    std::map<std::string, std::string> environment = environment_;
    if (asService) {
        environment["INVOCATION_ID"] = "test";
        environment["NOTIFY_SOCKET"] = manager_.address();
    }
    return spawn(servicePath().string(), arguments, environment, true);
}

pid_t ServiceProgramRig::startMainProgramByHand(const std::string& report) {
    std::map<std::string, std::string> environment = environment_;
    environment["START_REPORT"] = (root_ / report).string();
    // Started by hand, its output goes to /dev/null, and the pipe of the last service run is left
    // as it was.
    return spawn((programFolder_ / "Korvane").string(), {}, environment, false);
}

pid_t ServiceProgramRig::spawn(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment, bool captureOutput) {
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : environment)
        environmentTexts.push_back(name + "=" + value);
    // argv and envp point into argumentTexts and environmentTexts. Those vectors are not changed
    // again, so the pointers stay valid through posix_spawn.
    std::vector<char*> argv;
    for (auto& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    // Standard output goes to a pipe, whose end tells when everything that inherited it has ended; the
    // program's few words on it fit in the pipe, so it never waits for the rig to read them. Errors, where
    // the sanitizers may say much, go to a file.
    int outputPipe[2] = {-1, -1};
    // O_CLOEXEC keeps both ends out of other children. The copy that dup2 puts on descriptor 1
    // does not carry the flag, so it stays open in the child.
    if (captureOutput && ::pipe2(outputPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for " + program);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input reads from /dev/null, so the program never waits for input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const fs::path err = captureOutput ? root_ / "err" : fs::path("/dev/null");
    // O_TRUNC empties the file at each captured start, so errors() shows only the last one.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput) {
        ::close(outputPipe[1]);
        // The earlier reading end stays open, so a program still writing to it does not get
        // SIGPIPE.
        if (output_ >= 0)
            formerOutputs_.push_back(output_);
        output_ = outputPipe[0];
        outputText_.clear();
        outputEnded_ = false;
    }
    if (failed != 0)
        throw std::runtime_error("cannot start " + program);
    started_.push_back(pid);
    return pid;
}

int ServiceProgramRig::run(const std::vector<std::string>& arguments) {
    // -1 also covers a run that does not end within kPatience.
    return waitForEnd(start(arguments, false)).value_or(-1);
}

std::optional<int> ServiceProgramRig::waitForEnd(pid_t pid, std::chrono::milliseconds limit) {
    const auto status = WaitForChildExit(pid, limit);
    if (!status)
        return std::nullopt;
    // A process ended by a signal gives -1.
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

bool ServiceProgramRig::stillRunning(pid_t pid) {
    int status = 0;
    // While the child runs, waitpid returns 0. Once it has ended, this call reaps it, so a later
    // waitpid on that id fails.
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

bool ServiceProgramRig::waitUntilServing(std::chrono::milliseconds limit) {
    return manager_.waitFor("READY=1", limit);
}

bool ServiceProgramRig::waitUntilStopping(std::chrono::milliseconds limit) {
    return manager_.waitFor("STOPPING=1", limit);
}

StopChannelReceiver& ServiceProgramRig::receiver() {
    // The receiver is made on first use, with a channel folder for the effective user, and the
    // reason is thrown when the folder cannot be prepared.
    if (!receiver_) {
        std::string problem;
        const auto folder =
            PrepareChannelFolder((root_ / "runtime" / "korvane").string(), ::geteuid(), true, problem);
        if (!folder)
            throw std::runtime_error(problem);
        receiver_ = std::make_unique<StopChannelReceiver>(*folder);
    }
    return *receiver_;
}

void ServiceProgramRig::takeWaitingCommands() {
    StopChannelReceiver& channel = receiver();
    // Waiting connections are accepted first, so a record sent on a new connection is read in this
    // same pass.
    for (const int connection : channel.acceptWaiting())
        connections_.push_back(connection);
    for (auto connection = connections_.begin(); connection != connections_.end();) {
        const StopChannelReceiver::ReadOutcome outcome = channel.readFrom(*connection);
        if (outcome.record)
            heard_.push_back("dwData=" + std::to_string(outcome.record->dwData) +
                             " data=" + outcome.record->data);
        // erase returns the next connection, so the loop goes on without skipping one.
        connection = outcome.finished ? connections_.erase(connection) : std::next(connection);
    }
}

std::vector<std::string> ServiceProgramRig::commands(std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Between passes, poll waits on the listening socket and every open connection until something
    // arrives or the deadline comes.
    for (takeWaitingCommands(); heard_.size() < count; takeWaitingCommands()) {
        std::vector<pollfd> watched{{receiver().listeningDescriptor(), POLLIN, 0}};
        for (const int connection : connections_)
            watched.push_back({connection, POLLIN, 0});
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // After the deadline, fewer than count records may be returned.
        if (left.count() <= 0)
            break;
        ::poll(watched.data(), watched.size(), static_cast<int>(left.count()));
    }
    // No more than count records are handed out; the rest stay in heard_ for the next call.
    const auto taken = static_cast<std::ptrdiff_t>(std::min(count, heard_.size()));
    std::vector<std::string> commands(heard_.begin(), heard_.begin() + taken);
    heard_.erase(heard_.begin(), heard_.begin() + taken);
    return commands;
}

std::vector<std::string> ServiceProgramRig::commandsLeft() {
    takeWaitingCommands();
    std::vector<std::string> commands(heard_.begin(), heard_.end());
    heard_.clear();
    return commands;
}

std::vector<std::string> ServiceProgramRig::reportLines(std::size_t atLeast,
                                                        std::chrono::milliseconds limit) const {
    // This is the START_REPORT file that the constructor gives the service program.
    return WaitForReportLines(root_ / "report", atLeast, limit);
}

std::vector<std::string> ServiceProgramRig::reportLines(const std::string& report,
                                                        std::size_t atLeast) const {
    return WaitForReportLines(root_ / report, atLeast, kPatience);
}

bool ServiceProgramRig::waitUntilAllItStartedEnded(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // With no captured run (output_ below 0), this returns true at once.
    while (!outputEnded_ && output_ >= 0) {
        // When the deadline passes, outputEnded_ stays false, so a later call goes on reading
        // where this one stopped.
        if (!WaitUntilReadable(output_, deadline))
            return false;
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got > 0)
            outputText_.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            outputEnded_ = true;
    }
    return true;
}

std::string ServiceProgramRig::output() {
    // The failure is recorded, but the output read so far is still returned.
    if (!waitUntilAllItStartedEnded())
        ADD_FAILURE() << "the service program, or something it started, still holds its output open";
    return outputText_;
}

}  // namespace korvane::test
