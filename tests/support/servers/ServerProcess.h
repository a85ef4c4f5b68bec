#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

// A server program started by a test: in a process group of its own, its output in a log file, and
// never outliving the test. Stop() (also run by the destructor, so a failed assertion cannot leave it
// behind) ends the whole group: first politely, then with SIGKILL. Should the test program itself end
// without running it (a crash, a kill at a time-out, a closed output), a small reaper process that waits
// on a pipe from the test program notices and ends the group all the same: the parent-death signal
// alone is not enough, since servers such as postfix drop it when they change their credentials.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Throws std::runtime_error when the program cannot be started.
    void Start(const std::vector<std::string>& argv, const std::filesystem::path& logFile);
    // Waits until 127.0.0.1:port accepts connections. Throws, quoting the end of the log, when the
    // program ended or the time ran out.
    void WaitForPort(uint16_t port, std::chrono::milliseconds limit = std::chrono::minutes(2));
    // Sends the signal to every process of the group at once (SIGKILL: the server dies on the spot).
    void Signal(int signal);
    void Stop();
    bool running();
    pid_t pid() const { return pid_; }
    std::string LogTail() const;

private:
    void StartReaper();
    // After the group is gone: lets the reaper go and collects it.
    void ReleaseReaper();

    pid_t pid_ = -1;
    pid_t reaper_ = -1;
    int lifeline_ = -1;  // write end; the reaper acts when it closes
    std::filesystem::path log_;
};

// A loopback port that was free a moment ago.
uint16_t FreeLoopbackPort();

// Path of a file under tests/support/servers.
std::filesystem::path ServerScript(const std::string& name);

// Debian's Python, which python3-aiosmtpd belongs to (another python3 may come first on PATH).
inline constexpr const char* kSystemPython = "/usr/bin/python3";

}  // namespace korvane::test
