#pragma once

#include "LogBuffer.h"

class QPlainTextEdit;

namespace korvane {

// Shows the log buffer in the log page's text box, one block per log line. A line feed inside a log
// line is shown as a break within its block, so the box never has more lines than the log.
void BindMemoStatus(LogBuffer& buffer, QPlainTextEdit& memo);

}  // namespace korvane
