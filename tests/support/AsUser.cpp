/*
 * Runs a callback as another user and returns its result string, with any exception turned into a
 * message. As root it forks, and the child drops its groups, group and user in that order and
 * sends the result back through a pipe. Otherwise the body runs in this process unchanged.
 */
#include "AsUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace korvane::test {

namespace {

// Turns an exception into text so that the caller always gets a string. Anything that is not a
// std::exception gets a fixed message.
std::string Run(const std::function<std::string()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("threw: ") + e.what();
    } catch (...) {
        return "threw something that is no exception";
    }
}

}  // namespace

std::string RunAsUser(uid_t uid, gid_t gid, const std::function<std::string()>& body) {
    if (::geteuid() != 0)
        return Run(body);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe to the child";
    const pid_t child = ::fork();
    if (child < 0)
        return "no child process";
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string result;
        // Groups and group are dropped before the user id, because once setuid gives up root the
        // child can no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            result = "could not become the user";
        else
            result = Run(body);
        // Loops because write may take only part of the string. A failed or zero write ends the
        // loop, and the parent then gets a shortened result.
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(pipeEnds[1], result.data() + done, result.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        // Straight out: the child must not run the test program's own ending a second time.
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[4096];
    // Reads until end of file, which comes when the child's write end closes as it exits. The
    // parent closed its own write end first, otherwise this read would never see the end.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal, or exiting non-zero, adds a note to whatever was read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result += " (the child did not end normally)";
    return result;
}

}  // namespace korvane::test
