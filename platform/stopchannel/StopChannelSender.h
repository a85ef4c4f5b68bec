#pragma once

#include <string>

#include "CopyDataRecord.h"

namespace korvane {

// Hands one record to whoever listens on `socketPath` without ever waiting: a main program that is not
// there, not listening or too busy to take the connection simply misses the command, and the sender goes
// on. Returns whether the whole record was handed over.
bool SendCopyData(const std::string& socketPath, const CopyDataRecord& record);

}  // namespace korvane
