#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The lines of a capture: CR LF, CR alone and LF alone each end a line; blank lines before the first
// line with text are dropped, later ones stay.
std::vector<std::string> CaptureLines(std::string_view capture);

// The run output of a pull-tool run: every line followed by LF and CR.
std::string JoinRunOutput(const std::vector<std::string>& lines);

// An inactive account's stand-in for a run output.
std::string DisabledRunOutput();

// The log text of one account: "ACCOUNT: " + header, then each line of the run output with blanks and
// control characters stripped at both ends, every line followed by CR.
std::string FormatRunOutput(const std::string& runOutput, const std::string& header);

}  // namespace korvane
