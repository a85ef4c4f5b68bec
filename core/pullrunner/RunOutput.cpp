/*
 * Turns a pull tool's capture into lines, joins lines into a run output, and formats a run output
 * for the log. FormatRunOutput splits at each LF, so the CR that JoinRunOutput writes after each
 * LF starts the next piece and is trimmed there.
 */
#include "RunOutput.h"

#include "Lines.h"
#include "Trim.h"

namespace korvane {

std::vector<std::string> CaptureLines(std::string_view capture) {
    std::vector<std::string> lines;
    for (const std::string_view line : SplitLines(capture))
        lines.emplace_back(line);
    std::size_t firstWithText = 0;
    // Only leading lines that trim to nothing are dropped; the kept lines stay untrimmed.
    while (firstWithText < lines.size() && TrimControls(lines[firstWithText]).empty())
        ++firstWithText;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(firstWithText));
    return lines;
}

std::string JoinRunOutput(const std::vector<std::string>& lines) {
    std::string output;
    for (const auto& line : lines) {
        output += line;
        output += "\n\r";
    }
    return output;
}

std::string DisabledRunOutput() {
    return "[Disabled]\n";
}

std::string FormatRunOutput(const std::string& runOutput, const std::string& header) {
    std::string formatted = "ACCOUNT: " + header + "\r";
    std::size_t start = 0;
    // For "a\n\rb\n\r" the pieces are "a" and "\rb", trimmed to "b"; text after the last LF is
    // never taken.
    for (std::size_t lf = runOutput.find('\n'); lf != std::string::npos; lf = runOutput.find('\n', start)) {
        formatted += TrimControls(std::string_view(runOutput).substr(start, lf - start));
        formatted += '\r';
        start = lf + 1;
    }
    return formatted;
}

}  // namespace korvane
