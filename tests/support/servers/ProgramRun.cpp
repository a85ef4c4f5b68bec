/*
 * Runs a program in a child made by posix_spawn, with /dev/null as its input, each output wired as
 * ProgramSetup says, and an environment built from this process's plus the setup's changes. The
 * parent then polls the captured pipes and a pidfd for the program's end until both are done or
 * the limit runs out. It kills the program at the limit, reaps it, and fills the ProgramResult,
 * reading peak memory from a report file when that was asked for. The second overload only builds
 * a setup for the first.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace korvane::test {

namespace {

// A pipe whose write end is full: a write to it blocks for as long as nobody reads the other end.
void FillPipe(int fds[2]) {
    ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
    // The write end is made non-blocking so the loop stops with EAGAIN once the pipe is full. Its
    // flags are then restored because the child's duplicate shares them, so the child's writes
    // block instead of failing.
    const int flags = ::fcntl(fds[1], F_GETFL);
    ::fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(fds[1], block.data(), block.size()) > 0) {
    }
    ::fcntl(fds[1], F_SETFL, flags);
}

// A change without '=' matches its whole text plus '=', so it removes that variable and adds
// nothing. Example: environ {LANG=C, HOME=/root} with changes {LANG=fr, HOME} gives {LANG=fr}.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& environment) {
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        for (const std::string& extra : environment) {
            const auto name = extra.substr(0, extra.find('=')) + "=";
            replaced = replaced || entry.substr(0, name.size()) == name;
        }
        if (!replaced)
            variables.emplace_back(entry);
    }
    for (const std::string& extra : environment) {
        if (extra.find('=') != std::string::npos)
            variables.push_back(extra);
    }
    return variables;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramSetup& setup) {
    ProgramResult result;
    int pipes[2][2];
    const OutputWiring wiring[2] = {setup.out, setup.err};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    for (int i = 0; i < 2; ++i) {
        // Starting at -1 lets the cleanup loops skip the pipes of Closed outputs.
        pipes[i][0] = pipes[i][1] = -1;
        if (wiring[i] == OutputWiring::Closed) {
            posix_spawn_file_actions_addclose(&actions, i + 1);
            continue;
        }
        if (::pipe2(pipes[i], O_CLOEXEC) != 0)
            throw std::runtime_error("RunProgram: pipe failed");
        if (wiring[i] == OutputWiring::BlockedPipe)
            FillPipe(pipes[i]);
        posix_spawn_file_actions_adddup2(&actions, pipes[i][1], i + 1);
    }

    if (!setup.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, setup.workingFolder.c_str());

    std::vector<std::string> variables = EnvironmentWith(setup.environment);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = argv;
    std::string report;
    if (setup.measurePeakMemory) {
        // mkstemp only reserves a unique name. The path goes, after MEASURED_RUN, in front of the
        // program's arguments and is read back as peakMemoryKb.
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-peak-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        report = pattern;
        command.insert(command.begin(), {MEASURED_RUN, report});
    }
    std::vector<char*> args;
    for (const std::string& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = -1;
    // args[0] is used as a path: posix_spawn does not search PATH.
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write ends, since a captured pipe reads end of file only once no
    // process holds a write end.
    for (auto& p : pipes) {
        if (p[1] >= 0)
            ::close(p[1]);
    }
    if (rc != 0) {
        for (auto& p : pipes) {
            if (p[0] >= 0)
                ::close(p[0]);
        }
        throw std::runtime_error("RunProgram: cannot start " + argv[0]);
    }

    if (setup.started)
        setup.started(pid);

    // The program's end is an event to wait on like its output; a blocked pipe stays open, unread,
    // until the program has ended.
    const auto deadline = started + setup.limit;
    pollfd fds[3];
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 0;
    for (int i = 0; i < 2; ++i) {
        const bool read = wiring[i] == OutputWiring::Captured;
        fds[i] = {read ? pipes[i][0] : -1, POLLIN, 0};
        open += read ? 1 : 0;
    }
    const int endFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    fds[2] = {endFd, POLLIN, 0};
    bool ended = endFd < 0;  // without the event, the outputs' end stands for the program's
    while (open > 0 || !ended) {
        // The wait is recomputed on each pass: with a 120 s limit and 119.5 s gone, poll waits at
        // most 500 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            ended = true;
            // A negative fd makes poll skip this slot instead of reporting the ended program on
            // every pass.
            fds[2].fd = -1;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // End of file, or an error other than EINTR, closes that pipe and counts it off.
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Reaps the program in every case, also after a kill at the limit.
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (endFd >= 0)
        ::close(endFd);
    result.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // Closes pipes left open by a time-out or a failed poll, and only now the read ends of blocked
    // pipes.
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd >= 0)
            ::close(fds[i].fd);
        if (wiring[i] == OutputWiring::BlockedPipe)
            ::close(pipes[i][0]);
    }
    if (!report.empty()) {
        if (std::FILE* in = std::fopen(report.c_str(), "r")) {
            if (std::fscanf(in, "%ld", &result.peakMemoryKb) != 1)
                result.peakMemoryKb = 0;
            std::fclose(in);
        }
        ::unlink(report.c_str());
    }
    // A program ended by a signal keeps exitStatus -1; one that exited keeps signal 0.
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit) {
    ProgramSetup setup;
    setup.environment = environment;
    setup.limit = limit;
    return RunProgram(argv, setup);
}

}  // namespace korvane::test
