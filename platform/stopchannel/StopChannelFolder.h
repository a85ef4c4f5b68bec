#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace korvane {

// Where the main window listens for commands: a socket named after the window class in a folder that
// only its user may enter. Korvane and the service program must find the same place on their own, so
// it depends only on the user's runtime folder and user id.
struct ChannelPlace {
    std::string runtimeDir;  // $XDG_RUNTIME_DIR; empty or relative means none
    uid_t uid = 0;
};

ChannelPlace CurrentChannelPlace();

// <runtime folder>/korvane, or /tmp/korvane-<uid> without a runtime folder. /tmp rather than $TMPDIR:
// the service manager and the desktop may hand the two programs different temporary folders.
std::string ChannelFolderPath(const ChannelPlace& place);

// The socket's path once its folder is fit to hold it: a real folder (not a link) owned by `owner` that
// nobody else may enter. `create` makes a missing folder (mode 0700), but never its parent. Nothing, and
// the reason in `problem`, when the folder is missing or fails a check.
std::optional<std::string> PrepareChannelFolder(const std::string& folder, uid_t owner, bool create,
                                                std::string& problem);

// Both steps for this process's user.
std::optional<std::string> StopChannelSocket(bool create, std::string& problem);

}  // namespace korvane
