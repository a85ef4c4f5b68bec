#include "FakeSystemctl.h"

#include <fstream>

namespace korvane::test {

namespace {

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> FakeSystemctl::calls() const {
    return LinesOf(state_ / "calls");
}

std::vector<std::string> FakeSystemctl::loginctlCalls() const {
    return LinesOf(state_ / "loginctl-calls");
}

}  // namespace korvane::test
