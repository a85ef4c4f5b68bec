#pragma once

#include <string>

namespace korvane {

// A lock file named after `name` in the user's runtime folder, taken and held until the process ends.
// Nothing examines it: a second instance runs like the first, so failures are ignored.
void CreateNamedMutex(const std::string& name);

}  // namespace korvane
