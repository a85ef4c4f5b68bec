/*
 * Starts one program with posix_spawn and waits for it to end. The standard streams are
 * redirected, every other descriptor is closed, the working folder is optionally changed, and
 * signals are reset, all through the file actions and attributes held by SpawnSetup. The argument
 * and environment vectors are built from the request with the spawn helpers, and the start is
 * retried while the program file is busy. The priority is lowered only after the child exists,
 * because it is set by pid from this process.
 */
#include "Proc.h"

#include "SpawnHelpers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace korvane {

namespace {

constexpr int kIdleNice = 19;

// Owns the spawn helpers' structures for the length of one start.
struct SpawnSetup {
    // Both structures live on the stack for one RunAndWait call, and the destructor frees them
    // also when a Check throws halfway through the setup.
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

void Check(int error, const char* what) {
    if (error != 0)
        throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

int RunAndWait(const ProcessRequest& request) {
    SpawnSetup setup;
    const std::string output = request.standardOutputFile.empty() ? "/dev/null" : request.standardOutputFile;
    Check(posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0), "stdin");
    // There is no O_CREAT, so the output file must already exist. O_NOFOLLOW refuses a path whose
    // last component is a symbolic link.
    Check(posix_spawn_file_actions_addopen(&setup.actions, 1, output.c_str(), O_WRONLY | O_NOFOLLOW, 0),
          "stdout");
    Check(posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0), "stderr");
    // Added after the three opens, so only descriptors 0, 1 and 2 reach the program.
    Check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3), "closefrom");
    if (!request.workingFolder.empty()) {
        // A relative program path is resolved after this change of folder, since the file actions
        // run before the program is loaded.
        Check(posix_spawn_file_actions_addchdir_np(&setup.actions, request.workingFolder.c_str()), "chdir");
    }
    ResetSignalsOnSpawn(setup.attributes);

    std::vector<std::string> argumentTexts;
    // The program path doubles as argv[0], ahead of the request's arguments.
    argumentTexts.push_back(request.program);
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    // argv and envp point into argumentTexts and environmentTexts, which must stay unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv = CStringPointers(argumentTexts);
    std::vector<std::string> environmentTexts = EnvironmentWith(request.addedEnvironment);
    std::vector<char*> envp = CStringPointers(environmentTexts);

    pid_t pid = 0;
    Check(SpawnRetryingWhileBusy([&] {
              return posix_spawn(&pid, request.program.c_str(), &setup.actions, &setup.attributes,
                                 argv.data(), envp.data());
          }),
          request.program.c_str());
    // Applied by pid after the start, so the program's first moments run at the caller's priority.
    // A failure of setpriority is not checked.
    if (request.idlePriority)
        setpriority(PRIO_PROCESS, static_cast<id_t>(pid), kIdleNice);

    int status = 0;
    // Only EINTR is retried; any other waitpid error throws.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    // The raw wait status; callers decode it with WIFEXITED, WEXITSTATUS and the like.
    return status;
}

}  // namespace korvane
