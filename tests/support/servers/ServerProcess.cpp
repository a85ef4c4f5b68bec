/*
 * Starts a server as the leader of a new process group, with input from /dev/null and both outputs
 * appended to a log. It then forks a reaper into the same group; the reaper blocks reading a pipe
 * whose write end this object keeps in lifeline_, and kills the whole group once that end closes.
 * That happens through ReleaseReaper, or when the test program ends in any way. Stop sends SIGTERM
 * to the group, gives the leader three seconds, SIGKILLs what is left, reaps the leader and
 * releases the reaper; running() does the same clean-up itself when it finds the leader ended. A
 * pid_ of -1 means no server, so Stop and Signal then do nothing.
 */
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ChildExit.h"

namespace korvane::test {

namespace {

bool Accepts(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

ServerProcess::~ServerProcess() {
    Stop();
}

void ServerProcess::Start(const std::vector<std::string>& argv, const std::filesystem::path& logFile) {
    if (argv.empty())
        throw std::runtime_error("ServerProcess: nothing to start");
    log_ = logFile;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = ::getpid();

    // Everything the child needs is prepared before the fork: the test may be running threads.
    const int logFd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (logFd < 0 || nullFd < 0)
        throw std::runtime_error("ServerProcess: cannot open " + logFile.string());
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        // Dies with the test program, however that ends; the server's own children follow their master.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent's pid was taken before the fork. A parent that died before prctl took effect
        // would never send the death signal, so the child ends with 127, as after a failed execv.
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(nullFd, 0);
        ::dup2(logFd, 1);
        ::dup2(logFd, 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(logFd);
    ::close(nullFd);
    if (child < 0)
        throw std::runtime_error("ServerProcess: fork failed");
    ::setpgid(child, child);  // also here, so the group exists before Stop() could look for it
    pid_ = child;
    StartReaper();
}

void ServerProcess::StartReaper() {
    int lifeline[2];
    // Without a pipe or a second fork there is no reaper; Stop and the destructor still end the
    // group.
    if (::pipe2(lifeline, O_CLOEXEC) != 0)
        return;
    const int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t group = pid_;
    const pid_t reaper = ::fork();
    if (reaper == 0) {
        // Only async-signal-safe calls here. In the server's group, so signals meant for the test
        // program's group leave it alone; holding nothing but the read end of its own lifeline.
        ::setpgid(0, group);
        // Ignoring SIGTERM and SIGINT keeps the reaper waiting through signals sent to the group
        // by Signal() or Stop(); only SIGKILL or its lifeline ends it.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGTERM, &ignore, nullptr);
        ::sigaction(SIGINT, &ignore, nullptr);
        ::sigaction(SIGPIPE, &ignore, nullptr);
        ::dup2(lifeline[0], 3);
        for (int fd = 0; fd < 3; ++fd)
            ::dup2(nullFd, fd);
        ::syscall(SYS_close_range, 4u, ~0u, 0u);
        char byte;
        // read returns 0 only once no write end is left open, as when ReleaseReaper closes it or
        // the test program has ended.
        while (::read(3, &byte, 1) != 0) {
        }
        ::kill(-group, SIGKILL);
        ::_exit(0);
    }
    ::close(lifeline[0]);
    if (nullFd >= 0)
        ::close(nullFd);
    if (reaper < 0) {
        ::close(lifeline[1]);
        return;
    }
    reaper_ = reaper;
    // The write end is close-on-exec, so servers and programs started later do not hold it open
    // after the test program has gone.
    lifeline_ = lifeline[1];
}

bool ServerProcess::running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        // The leader is gone: what is left of its group (the reaper included) ends with it.
        ::kill(-pid_, SIGKILL);
        pid_ = -1;
        ReleaseReaper();
        return false;
    }
    return true;
}

void ServerProcess::WaitForPort(uint16_t port, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The server is checked first, so one that ended fails at once with its log instead of waiting
    // out the limit; attempts come every 25 ms.
    while (std::chrono::steady_clock::now() < deadline) {
        if (!running())
            throw std::runtime_error("server ended before it listened:\n" + LogTail());
        if (Accepts(port))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    throw std::runtime_error("server did not listen on port " + std::to_string(port) + " in time:\n" +
                             LogTail());
}

void ServerProcess::Signal(int signal) {
    if (pid_ > 0)
        ::kill(-pid_, signal);
}

void ServerProcess::Stop() {
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGTERM);
    const bool ended = WaitForChildExit(pid_, std::chrono::seconds(3)).has_value();
    // Whatever of the group is still there (the leader and the reaper included) ends now.
    ::kill(-pid_, SIGKILL);
    // Only a leader that outlived the three seconds is collected here, after the SIGKILL.
    if (!ended) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    ReleaseReaper();
}

// Closing the lifeline ends the reaper's read, so it kills the group and exits; waitpid then
// collects it.
void ServerProcess::ReleaseReaper() {
    if (lifeline_ >= 0)
        ::close(lifeline_);
    lifeline_ = -1;
    int status = 0;
    if (reaper_ > 0)
        ::waitpid(reaper_, &status, 0);
    reaper_ = -1;
}

std::string ServerProcess::LogTail() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // Keeps the last 4000 characters: a 10000-byte log yields bytes 6000 to 9999.
    return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
}

// Binding port 0 lets the kernel choose a free port, which getsockname reads back; once the socket
// closes, another may take it.
uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::filesystem::path ServerScript(const std::string& name) {
    return std::filesystem::path(KORVANE_SOURCE_DIR) / "tests" / "support" / "servers" / name;
}

}  // namespace korvane::test
