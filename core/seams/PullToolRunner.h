#pragma once

#include <string>

namespace korvane {

// Runs the pull tool once with an argument text and returns what it printed.
class PullToolRunner {
public:
    virtual ~PullToolRunner() = default;
    virtual std::string runOskelt(const std::string& arguments) = 0;
};

// Until Korvane carries the pull tool: nothing can be run, so nothing is captured.
class NoPullTool final : public PullToolRunner {
public:
    std::string runOskelt(const std::string&) override { return {}; }
};

}  // namespace korvane
