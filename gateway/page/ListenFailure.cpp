#include "ListenFailure.h"

namespace korvane {

void LogListenFailure(FilterLog& log, const std::string& accountName, const std::string& reason) {
    log.appendLine("-----");
    log.appendLine("Account: " + accountName + "; Listen failed. Reason:");
    log.appendLine(reason);
    log.appendLine("-----");
    log.keepLastLines(ClientFilter::kLogLines);
}

}  // namespace korvane
