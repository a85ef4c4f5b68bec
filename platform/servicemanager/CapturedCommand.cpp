/*
 * Runs a program found on PATH and captures its standard output and standard error through two
 * pipes, with empty standard input. Collect polls both read ends until each reaches end of file.
 * The function then polls waitpid until the program ends. Both waits share one deadline, and
 * overrunning it in either phase ends in SIGKILL followed by a blocking reap. The order matters:
 * the parent's write ends must be closed after the spawn, or the read ends never see end of file.
 */
#include "CapturedCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "SpawnHelpers.h"

namespace korvane {

namespace {

// Both ends are close-on-exec. The child gets only the copies that dup2 puts on 1 and 2, since
// dup2 clears that flag on the new descriptor. When pipe2 fails, both ends are -1, so ok() is
// false and nothing is closed.
class Pipe {
public:
    Pipe() {
        if (::pipe2(ends_.data(), O_CLOEXEC) != 0)
            ends_ = {-1, -1};
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    bool ok() const { return ends_[0] >= 0; }
    int read() const { return ends_[0]; }
    int write() const { return ends_[1]; }
    void closeRead() { CloseEnd(ends_[0]); }
    void closeWrite() { CloseEnd(ends_[1]); }

private:
    static void CloseEnd(int& fd) {
        if (fd >= 0)
            ::close(fd);
        // Resetting to -1 makes a second close harmless and tells Collect that this end is
        // finished.
        fd = -1;
    }
    std::array<int, 2> ends_{};
};

// Reads both pipes until both are at their end or the deadline has passed; false on the deadline.
bool Collect(Pipe& out, Pipe& err, CommandResult& result, std::chrono::steady_clock::time_point deadline) {
    char buffer[4096];
    while (out.read() >= 0 || err.read() >= 0) {
        // The wait is recomputed each round, so polling never outlasts the deadline. For example,
        // with a 1500 ms limit and 1200 ms gone, poll waits at most 300 ms. A remainder under 1 ms
        // truncates to 0 and counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // A closed pipe's fd is -1; poll ignores negative descriptors and reports no events for
        // them.
        std::array<pollfd, 2> watched{{{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}}};
        if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            // At the end of the stream, revents may carry only POLLHUP. The read below then
            // returns 0 and closes that pipe.
            if (watched[i].fd < 0 || watched[i].revents == 0)
                continue;
            Pipe& pipe = i == 0 ? out : err;
            const ssize_t got = ::read(pipe.read(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                pipe.closeRead();
                continue;
            }
            (i == 0 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(got));
        }
    }
    return true;
}

}  // namespace

CommandResult RunCaptured(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                          const std::map<std::string, std::string>& addedEnvironment) {
    CommandResult result;
    Pipe out;
    Pipe err;
    // An empty argv or a failed pipe returns ran false and exitCode -1 without starting anything.
    if (argv.empty() || !out.ok() || !err.ok())
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.write(), 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Whatever this process blocks or ignores (the service program waits for its signals blocked), the
    // program starts with the defaults.
    ResetSignalsOnSpawn(attributes);

    // Copied because CStringPointers needs modifiable strings that outlive the spawn.
    std::vector<std::string> texts(argv);
    std::vector<char*> pointers = CStringPointers(texts);
    std::vector<std::string> environmentTexts = EnvironmentWith(addedEnvironment);
    std::vector<char*> environment = CStringPointers(environmentTexts);
    pid_t pid = 0;
    const int spawned = SpawnRetryingWhileBusy([&] {
        return ::posix_spawnp(&pid, texts[0].c_str(), &actions, &attributes, pointers.data(),
                              environment.data());
    });
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child holds its own copies now. While this process still held a writer, the read ends
    // would never reach end of file.
    out.closeWrite();
    err.closeWrite();
    if (spawned != 0)
        return result;
    result.ran = true;

    // The limit is counted from after the start, not from the call.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool inTime = Collect(out, err, result, deadline);
    // A program may close its output and go on running; the limit holds for its end too.
    while (inTime) {
        // WNOHANG returns 0 while the program runs, so the end is polled every 2 ms until the
        // deadline.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        // Any waitpid error other than EINTR is treated like an overrun, leading to the kill
        // below.
        if (ended < 0 && errno != EINTR)
            inTime = false;
        else if (std::chrono::steady_clock::now() >= deadline)
            inTime = false;
        else
            ::usleep(2000);
    }
    if (!inTime) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return result;
    }
    // An end by a signal leaves exitCode at -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace korvane
