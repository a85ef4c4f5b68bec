#include "DetachedStart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "SpawnHelpers.h"

namespace korvane {

namespace {

// Runs in the forked child of a process that may have other threads: only calls that are safe there.
[[noreturn]] void BecomeProgram(const char* program, char* const* argv, char* const* envp) {
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        ::sigaction(signal, &defaults, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int empty = ::open("/dev/null", O_RDONLY);
    if (empty >= 0 && empty != 0) {
        ::dup2(empty, 0);
        ::close(empty);
    }
    ::close_range(3, ~0U, 0);
    ::execve(program, argv, envp);
    ::_exit(127);
}

}  // namespace

void StartDetached(const DetachedRequest& request) {
    // Everything the child needs is made before forking.
    std::vector<std::string> argumentTexts{request.program};
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv = CStringPointers(argumentTexts);
    std::vector<std::string> environmentTexts = EnvironmentWith(request.addedEnvironment);
    std::vector<char*> envp = CStringPointers(environmentTexts);

    const pid_t middle = ::fork();
    if (middle < 0)
        return;
    if (middle == 0) {
        // The middle process leaves at once, so the program it starts belongs to nobody here.
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0)
            BecomeProgram(request.program.c_str(), argv.data(), envp.data());
        ::_exit(program < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace korvane
