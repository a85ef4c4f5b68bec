#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// One start of the pull tool: its argument vector and, kept off the command line, the POP3 password.
struct PullToolInvocation {
    std::vector<std::string> arguments;
    std::optional<std::string> password;
};

// Runs the pull tool once and returns what it printed: every line followed by LF and CR.
class PullToolRunner {
public:
    virtual ~PullToolRunner() = default;
    virtual std::string runOskelt(const PullToolInvocation& invocation) = 0;
};

}  // namespace korvane
