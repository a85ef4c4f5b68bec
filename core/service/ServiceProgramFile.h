#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Writes the service program that Korvane carries into `path` (mode 0755), replacing what is there in
// one step, so that a failed write never leaves half a program behind. Failures are not reported: the
// caller looks whether the file is there afterwards.
void WriteServiceProgram(const std::string& path, std::string_view bytes);

// Whether a regular file (or a link to one) is at `path`.
bool IsRegularFile(const std::string& path);

}  // namespace korvane
