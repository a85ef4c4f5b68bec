#pragma once

#include <spawn.h>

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

}  // namespace korvane
