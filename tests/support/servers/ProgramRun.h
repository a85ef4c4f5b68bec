#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvane::test {

struct ProgramResult {
    int exitStatus = -1;  // the exit status, or -1 when it did not exit normally
    int signal = 0;       // the signal that ended it, if one did
    bool timedOut = false;
    std::string out;
    std::string err;
    long peakMemoryKb = 0;  // the program's largest resident set, when measured
    std::chrono::milliseconds elapsed{0};
};

// Where a program's standard output or error goes.
enum class OutputWiring {
    Captured,     // a pipe that is read into the result
    BlockedPipe,  // a pipe that is already full and that nobody reads: every write blocks
    Closed,       // no descriptor at all
};

struct ProgramSetup {
    std::vector<std::string> environment;  // "NAME=value" sets a variable, a plain "NAME" removes it
    std::chrono::milliseconds limit = std::chrono::seconds(120);  // killed after this
    OutputWiring out = OutputWiring::Captured;
    OutputWiring err = OutputWiring::Captured;
    bool measurePeakMemory = false;
    std::string workingFolder;  // empty: this process's
    // Called once the program has started, before its outputs are read (to signal it at a chosen moment).
    std::function<void(pid_t)> started;
};

// Runs a program to its end with no input and its outputs wired as the setup says.
ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramSetup& setup);

// Runs a program to its end (killed after `limit`) with its standard output and error captured, the
// environment changed by `environment` ("NAME=value" sets a variable, a plain "NAME" removes it), and
// no input.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment = {},
                         std::chrono::milliseconds limit = std::chrono::seconds(120));

}  // namespace korvane::test
