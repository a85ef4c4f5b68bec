#include "StartReport.h"

#include <fstream>

#include "FolderWatch.h"

namespace korvane::test {

namespace {

// Only whole lines: one being written as the report is read is left for the next look.
std::vector<std::string> ReportLines(const std::filesystem::path& report) {
    std::vector<std::string> lines;
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line) && !in.eof())
        lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> WaitForReportLines(const std::filesystem::path& report, std::size_t count,
                                            std::chrono::milliseconds limit) {
    std::vector<std::string> lines;
    // The report's folder, not the report: it may not exist yet, and each line is a new opening of it.
    FolderWatch(report.parent_path())
        .waitUntil(
            [&] {
                lines = ReportLines(report);
                return lines.size() >= count;
            },
            limit);
    return lines;
}

std::string ReportValue(const std::string& line, const std::string& key) {
    const std::string marker = " " + key + "=";
    const std::size_t at = (" " + line).find(marker);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + marker.size() - 1;
    return line.substr(start, line.find(' ', start) - start);
}

}  // namespace korvane::test
