#pragma once

#include <string>

namespace korvane::svc {

// The absolute path of the running program, links resolved; empty when the system does not tell.
std::string OwnProgramPath();

// The folder of a path, without its last slash ("/" stays "/").
std::string FolderOf(const std::string& path);

}  // namespace korvane::svc
