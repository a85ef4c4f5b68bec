#pragma once

#include <spawn.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvane {

// The caller's environment with `added` put on top (a name in `added` replaces the caller's value).
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& added);

// The NULL-terminated pointer array that exec wants, pointing into `texts` (which must outlive it).
std::vector<char*> CStringPointers(std::vector<std::string>& texts);

// A started program begins with no blocked and no ignored signals, whatever its starter had.
void ResetSignalsOnSpawn(posix_spawnattr_t& attributes);

// Runs `spawn` (a posix_spawn call, returning its result) and runs it again, for a moment, while the
// program's file is busy (ETXTBSY): another thread of this process may be starting a program at the same
// time, and until that one has started, its child holds a copy of every descriptor of this process, also
// of one that has just written the file of the program to start here. Returns the last result.
int SpawnRetryingWhileBusy(const std::function<int()>& spawn);

}  // namespace korvane
