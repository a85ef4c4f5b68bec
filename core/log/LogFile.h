#pragma once

#include <deque>
#include <string>

namespace korvane {

// Writes the log's lines to `path`, each followed by CR LF, replacing the file. Throws an error that
// says why when the file cannot be written.
void SaveLogFile(const std::string& path, const std::deque<std::string>& lines);

}  // namespace korvane
