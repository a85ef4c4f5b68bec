#pragma once

#include <string>

#include "ClientFilter.h"

namespace korvane {

// The report of an account whose listener could not start: four lines straight into the log, without a
// header, and the log cut to its last 3000 lines.
void LogListenFailure(FilterLog& log, const std::string& accountName, const std::string& reason);

}  // namespace korvane
