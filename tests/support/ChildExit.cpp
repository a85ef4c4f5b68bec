#include "ChildExit.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "Readable.h"

namespace korvane::test {

std::optional<int> WaitForChildExit(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    // By system call: this C library's own wrapper is not declared for C++.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0) {
        // Already reaped, or not ours: there is nothing to wait for.
        return ::waitpid(pid, &status, WNOHANG) == pid ? std::optional<int>(status) : std::nullopt;
    }
    // The handle becomes readable when the child ends.
    WaitUntilReadable(handle, std::chrono::steady_clock::now() + limit);
    ::close(handle);
    pid_t reaped = -1;
    do {
        reaped = ::waitpid(pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    return reaped == pid ? std::optional<int>(status) : std::nullopt;
}

}  // namespace korvane::test
