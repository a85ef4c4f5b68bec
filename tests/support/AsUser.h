#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace korvane::test {

// The user and group that own nothing, for running a test body as an ordinary user.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;

// Runs `body` as an ordinary user, so that file permissions and ownership bind as they do for the users
// of the program: in a child process that has dropped to `uid` and `gid` (no other groups) when this
// process runs as root, in this process otherwise. Returns what the body returns (empty: all is well),
// or the message of what it threw.
std::string RunAsUser(uid_t uid, gid_t gid, const std::function<std::string()>& body);

}  // namespace korvane::test
