#pragma once

#include <cstddef>
#include <string>

#include "CopyDataRecord.h"

namespace korvane {

// Hands one record to whoever listens on `socketPath` without ever waiting: a main program that is not
// there, not listening or too busy to take the connection simply misses the command, and the sender goes
// on. Returns whether the whole record was handed over.
bool SendCopyData(const std::string& socketPath, const CopyDataRecord& record);

// Hands the record to every Korvane listening in `folder` (a checked channel folder), in the same way,
// and removes the sockets that Korvanes which ended without removing them left behind. Returns how many
// took the record.
std::size_t SendToEveryMainWindow(const std::string& folder, const CopyDataRecord& record);

}  // namespace korvane
