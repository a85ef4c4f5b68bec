/*
 * Writes a listen failure as four log lines, the account and the reason between dash lines, then
 * trims the log to kLogLineLimit.
 */
#include "ListenFailure.h"

#include "LogLineLimit.h"

namespace korvane {

void LogListenFailure(FilterLog& log, const std::string& accountName, const std::string& reason) {
    log.appendLine("-----");
    log.appendLine("Account: " + accountName + "; Listen failed. Reason:");
    log.appendLine(reason);
    log.appendLine("-----");
    log.keepLastLines(kLogLineLimit);
}

}  // namespace korvane
