#include "RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace korvane {

namespace {

constexpr std::string_view kPrefix = "korvane-run-";
constexpr int kGuardedSignals[] = {SIGTERM, SIGINT};
constexpr int kMostFiles = 4;

// The run folder as a signal handler may read it: plain bytes, published through atomics, since the
// handler may interrupt any thread at any point.
struct GuardedFolder {
    char folder[PATH_MAX];
    char files[kMostFiles][NAME_MAX + 1];
    std::atomic<int> fileCount{0};
    std::atomic<bool> active{false};
    struct sigaction previous[2];
    bool handled[2];
};

GuardedFolder guarded;

// Appends `text` at `at` within a buffer of `size`; what does not fit is cut.
std::size_t Append(char* buffer, std::size_t size, std::size_t at, const char* text) {
    for (; *text != '\0' && at + 1 < size; ++text)
        buffer[at++] = *text;
    buffer[at] = '\0';
    return at;
}

extern "C" void RemoveRunFolderAndEnd(int signal) {
    if (guarded.active.load(std::memory_order_acquire)) {
        const int count = guarded.fileCount.load(std::memory_order_acquire);
        char path[PATH_MAX + NAME_MAX + 2];
        for (int i = 0; i < count; ++i) {
            std::size_t at = Append(path, sizeof path, 0, guarded.folder);
            at = Append(path, sizeof path, at, "/");
            Append(path, sizeof path, at, guarded.files[i]);
            ::unlink(path);
        }
        ::rmdir(guarded.folder);
    }
    // Then the signal does what it would have done: the handler ran only where that was to end the process.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(signal, &defaults, nullptr);
    ::raise(signal);
}

// The process that made a run folder, from its name; 0 when the name is not that of a run folder.
pid_t MakerOf(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix)
        return 0;
    name.remove_prefix(kPrefix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '-')
        return 0;
    return pid > 0 ? pid : 0;
}

bool Running(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Removes the entries of an open folder; folders inside it stay, so nothing deeper is ever touched.
void RemoveEntries(int folderFd) {
    const int listFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

std::string RunFolder::DefaultParent() {
    const char* tmp = std::getenv("TMPDIR");
    return (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
}

RunFolder::RunFolder(const std::string& parent) {
    std::string pattern = parent + "/" + std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot make a run folder in " + parent);
    }
    path_ = pattern;

    // Runs never overlap in one process; should one nest all the same, the outer one stays guarded.
    if (path_.size() < sizeof guarded.folder && !guarded.active.load(std::memory_order_acquire)) {
        std::memcpy(guarded.folder, path_.c_str(), path_.size() + 1);
        guarded.fileCount.store(0, std::memory_order_release);
        guarded.active.store(true, std::memory_order_release);
        guarded_ = true;
        for (int i = 0; i < 2; ++i) {
            // A signal someone else handles, or ignores, is left to them: it does not end the process.
            guarded.handled[i] = false;
            if (::sigaction(kGuardedSignals[i], nullptr, &guarded.previous[i]) != 0 ||
                guarded.previous[i].sa_handler != SIG_DFL) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = RemoveRunFolderAndEnd;
            sigemptyset(&action.sa_mask);
            for (const int other : kGuardedSignals)
                sigaddset(&action.sa_mask, other);
            guarded.handled[i] = ::sigaction(kGuardedSignals[i], &action, nullptr) == 0;
        }
    }
}

RunFolder::~RunFolder() {
    if (guarded_) {
        guarded.active.store(false, std::memory_order_release);
        for (int i = 0; i < 2; ++i) {
            if (guarded.handled[i])
                ::sigaction(kGuardedSignals[i], &guarded.previous[i], nullptr);
        }
    }
    // Only the files this run made can be inside; remove whatever is there, then the folder.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        RemoveEntries(fd);
        ::close(fd);
    }
    ::rmdir(path_.c_str());
}

bool RunFolder::create(std::string_view name, std::string_view bytes, int mode) const {
    const std::string path = file(name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    if (guarded_ && name.size() <= NAME_MAX) {
        const int count = guarded.fileCount.load(std::memory_order_relaxed);
        if (count < kMostFiles) {
            std::memcpy(guarded.files[count], name.data(), name.size());
            guarded.files[count][name.size()] = '\0';
            guarded.fileCount.store(count + 1, std::memory_order_release);
        }
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

void RunFolder::RemoveAbandoned(const std::string& parent) {
    DIR* dir = ::opendir(parent.c_str());
    if (dir == nullptr)
        return;
    const int parentFd = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        const pid_t maker = MakerOf(entry->d_name);
        if (maker == 0 || maker == ::getpid() || Running(maker))
            continue;
        // Never a link, never another user's folder: only what this user's own runs made.
        const int fd = ::openat(parentFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat folder {};
        if (::fstat(fd, &folder) == 0 && folder.st_uid == ::geteuid()) {
            RemoveEntries(fd);
            ::unlinkat(parentFd, entry->d_name, AT_REMOVEDIR);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace korvane
