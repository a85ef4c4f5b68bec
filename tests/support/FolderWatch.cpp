/*
 * Wraps a non-blocking inotify descriptor on one folder, so a test can sleep until the folder
 * changes and then recheck its own condition.
 */
#include "FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "Readable.h"

namespace korvane::test {

FolderWatch::FolderWatch(const std::filesystem::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    constexpr uint32_t kChanges =
        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;
    // The descriptor is closed before throwing, because the destructor does not run for an object
    // whose constructor threw.
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), kChanges) < 0) {
        const int error = errno;
        if (fd_ >= 0)
            ::close(fd_);
        throw std::system_error(error, std::generic_category(), "cannot watch " + folder.string());
    }
}

FolderWatch::~FolderWatch() {
    ::close(fd_);
}

bool FolderWatch::waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        // On a time-out `ready` is asked once more, so a change that lands right at the deadline
        // still counts.
        if (!WaitUntilReadable(fd_, deadline))
            return ready();
        // Which change it was does not matter: `ready` looks at the folder afresh.
        alignas(inotify_event) char events[4096];
        // Drains every queued event until read fails on the empty non-blocking queue, so the next
        // poll sleeps until a new change.
        while (::read(fd_, events, sizeof events) > 0) {
        }
    }
    return true;
}

}  // namespace korvane::test
