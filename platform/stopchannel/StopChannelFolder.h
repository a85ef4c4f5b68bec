#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace korvane {

// Where the main windows listen for commands: every running Korvane has a socket of its own, named after
// the window class, in a folder that only its user may enter. Korvane and the service program must find
// the same folder on their own, so it depends only on the user's runtime folder and user id.
struct ChannelPlace {
    std::string runtimeDir;  // $XDG_RUNTIME_DIR; empty or relative means none
    uid_t uid = 0;
};

ChannelPlace CurrentChannelPlace();

// <runtime folder>/korvane, or /tmp/korvane-<uid> without a runtime folder. /tmp rather than $TMPDIR:
// the service manager and the desktop may hand the two programs different temporary folders.
std::string ChannelFolderPath(const ChannelPlace& place);

// The folder once it is fit to hold the sockets: a real folder (not a link) owned by `owner` that nobody
// else may enter. `create` makes a missing folder (mode 0700), but never its parent. Nothing, and the
// reason in `problem`, when the folder is missing or fails a check.
std::optional<std::string> PrepareChannelFolder(const std::string& folder, uid_t owner, bool create,
                                                std::string& problem);

// The name of one Korvane's socket in the folder: the window class, a dot, then what tells it from the
// sockets of other Korvanes. Nothing else in the folder has a name of this form.
std::string ListenerSocketName(pid_t process, unsigned number);
bool IsListenerSocketName(const std::string& name);

// Both steps for this process's user.
std::optional<std::string> StopChannelFolder(bool create, std::string& problem);

}  // namespace korvane
