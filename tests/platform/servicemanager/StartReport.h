#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

// The stand-in main program (FakeKorvane) writes one line per start and per command it receives.
inline std::string FakeKorvaneProgram() {
    return KORVANE_FAKE_KORVANE;
}

// The report's lines once it has at least `count` of them, or all it has when `limit` has passed. Only a
// program that never writes them reaches the limit, so it is minutes: a slow start must not.
std::vector<std::string> WaitForReportLines(const std::filesystem::path& report, std::size_t count,
                                            std::chrono::milliseconds limit = std::chrono::minutes(2));

// The value of `key=` in a report line ("" when absent).
std::string ReportValue(const std::string& line, const std::string& key);

}  // namespace korvane::test
