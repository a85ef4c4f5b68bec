#include "ServiceProgramRig.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "StartReport.h"
#include "StopChannelFolder.h"

extern char** environ;

namespace korvane::test {

namespace fs = std::filesystem;

ServiceProgramRig::ServiceProgramRig(bool withMainProgram) {
    programFolder_ = root_ / "Kor vane 100%$HOME";
    fs::create_directories(programFolder_);
    fs::copy_file(KORVANE_BIN_DIR "/Korvane_svc", programFolder_ / "Korvane_svc");
    if (withMainProgram)
        fs::copy_file(FakeKorvaneProgram(), programFolder_ / "Korvane");
    fs::create_directories(root_ / "runtime");
    ::chmod((root_ / "runtime").c_str(), 0700);
    fs::create_directories(root_ / "bin");
    fs::create_symlink(FakeSystemctl::Program(), root_ / "bin" / "systemctl");

    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        environment_[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "INVOCATION_ID",
                             "FAKE_SYSTEMCTL_UNITS", "FAKE_SYSTEMCTL_RUN", "KORVANE_SERVICE_LAUNCH"})
        environment_.erase(name);
    environment_["PATH"] = (root_ / "bin").string() + ":" + environment_["PATH"];
    environment_["XDG_RUNTIME_DIR"] = (root_ / "runtime").string();
    environment_["XDG_CONFIG_HOME"] = (root_ / "config").string();
    environment_["FAKE_SYSTEMCTL_DIR"] = systemctl_.folder().string();
    environment_["START_REPORT"] = (root_ / "report").string();
    environment_["START_REPORT_LISTEN"] = "1";
}

ServiceProgramRig::~ServiceProgramRig() {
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
}

pid_t ServiceProgramRig::start(const std::vector<std::string>& arguments, bool asService) {
    std::vector<std::string> argumentTexts{servicePath().string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : environment_)
        environmentTexts.push_back(name + "=" + value);
    if (asService)
        environmentTexts.push_back("INVOCATION_ID=test");
    std::vector<char*> argv;
    for (auto& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (root_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, (root_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("cannot start the service program");
    started_.push_back(pid);
    return pid;
}

int ServiceProgramRig::run(const std::vector<std::string>& arguments) {
    return waitForEnd(start(arguments, false), std::chrono::seconds(30)).value_or(-1);
}

std::optional<int> ServiceProgramRig::waitForEnd(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool ServiceProgramRig::stillRunning(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

bool ServiceProgramRig::waitUntilServing(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const unsigned long long term = 1ull << (SIGTERM - 1);
    do {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigBlk:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & term) != 0)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

StopChannelReceiver& ServiceProgramRig::receiver() {
    if (!receiver_) {
        std::string problem;
        const auto socket =
            PrepareChannelFolder((root_ / "runtime" / "korvane").string(), ::geteuid(), true, problem);
        if (!socket)
            throw std::runtime_error(problem);
        receiver_ = std::make_unique<StopChannelReceiver>(*socket);
    }
    return *receiver_;
}

std::vector<std::string> ServiceProgramRig::commandsWithin(std::chrono::milliseconds limit) {
    std::vector<std::string> commands;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return commands;
        if (const auto record = receiver().waitForRecord(left)) {
            commands.push_back("dwData=" + std::to_string(record->dwData) + " data=" + record->data);
        }
    }
}

std::vector<std::string> ServiceProgramRig::reportLines(std::size_t atLeast,
                                                        std::chrono::milliseconds limit) const {
    return WaitForReportLines(root_ / "report", atLeast, limit);
}

}  // namespace korvane::test
