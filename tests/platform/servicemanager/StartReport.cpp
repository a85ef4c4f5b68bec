#include "StartReport.h"

#include <fstream>
#include <thread>

namespace korvane::test {

std::vector<std::string> WaitForReportLines(const std::filesystem::path& report, std::size_t count,
                                            std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::vector<std::string> lines;
        std::ifstream in(report);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (lines.size() >= count || std::chrono::steady_clock::now() >= deadline)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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
