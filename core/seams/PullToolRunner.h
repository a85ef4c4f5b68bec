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

// How one run of the pull tool went: what it printed, every line followed by LF and CR, and its exit
// status, 0 only when nothing failed. A tool that could not be started gives 1; one ended by a signal
// 128 and the signal's number.
struct PullToolRun {
    std::string output;
    int exitStatus = 0;
};

// Runs the pull tool once.
class PullToolRunner {
public:
    virtual ~PullToolRunner() = default;
    virtual PullToolRun runOskelt(const PullToolInvocation& invocation) = 0;
};

}  // namespace korvane
