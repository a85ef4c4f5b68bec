#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace korvane::test {

struct ProgramResult {
    int exitStatus = -1;  // the exit status, or -1 when it did not exit normally
    int signal = 0;       // the signal that ended it, if one did
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs a program to its end (killed after `limit`) with its standard output and error captured, the
// environment changed by `environment` ("NAME=value" sets a variable, a plain "NAME" removes it), and
// no input.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment = {},
                         std::chrono::milliseconds limit = std::chrono::seconds(120));

}  // namespace korvane::test
