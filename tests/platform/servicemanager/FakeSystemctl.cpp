#include "FakeSystemctl.h"

#include <fstream>

namespace korvane::test {

std::vector<std::string> FakeSystemctl::calls() const {
    std::vector<std::string> lines;
    std::ifstream in(state_ / "calls");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace korvane::test
