/*
 * Derives the per-user folder that holds the command sockets and checks it before use. The path
 * depends only on the runtime folder and the effective user id, so two programs of the same user
 * reach the same folder. The socket names it makes and recognises share one prefix built from the
 * main window class.
 */
#include "StopChannelFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ProgramNames.h"
namespace korvane {

ChannelPlace CurrentChannelPlace() {
    ChannelPlace place;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr)
        place.runtimeDir = runtime;
    place.uid = geteuid();
    return place;
}

std::string ChannelFolderPath(const ChannelPlace& place) {
    if (!place.runtimeDir.empty() && place.runtimeDir.front() == '/')
        return place.runtimeDir + "/korvane";
    // Without an absolute runtime folder, e.g. for uid 1000, the path is /tmp/korvane-1000.
    return "/tmp/korvane-" + std::to_string(place.uid);
}

std::optional<std::string> PrepareChannelFolder(const std::string& folder, uid_t owner, bool create,
                                                std::string& problem) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the folder's place fails the folder test
    // below.
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT || !create) {
            problem = folder + ": " + std::strerror(errno);
            return std::nullopt;
        }
        // Another process may make it at the same moment; the checks below judge whoever won.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = folder + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (::lstat(folder.c_str(), &info) != 0) {
            problem = folder + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        problem = folder + ": not a folder";
        return std::nullopt;
    }
    if (info.st_uid != owner) {
        problem = folder + ": owned by another user";
        return std::nullopt;
    }
    // Any group or other permission bit fails, e.g. mode 0755; the 0700 made above passes, since a
    // umask can only clear bits.
    if ((info.st_mode & 077) != 0) {
        problem = folder + ": open to other users";
        return std::nullopt;
    }
    return folder;
}

namespace {

std::string ListenerPrefix() {
    return std::string(names::kMainWindowClass) + ".";
}

}  // namespace

std::string ListenerSocketName(pid_t process, unsigned number) {
    return ListenerPrefix() + std::to_string(process) + "-" + std::to_string(number);
}

bool IsListenerSocketName(const std::string& name) {
    const std::string prefix = ListenerPrefix();
    // The name must go beyond the prefix, so the bare prefix alone is not a listener name.
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

std::optional<std::string> StopChannelFolder(bool create, std::string& problem) {
    const ChannelPlace place = CurrentChannelPlace();
    return PrepareChannelFolder(ChannelFolderPath(place), place.uid, create, problem);
}

}  // namespace korvane
