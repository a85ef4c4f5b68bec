#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace korvane {

struct CommandResult {
    bool ran = false;   // the program could be started
    int exitCode = -1;  // -1 when it did not end by itself within the limit, or ended by a signal
    std::string output;
    std::string errors;
};

// Runs a program by argument vector, never through a shell; `argv[0]` is looked up on PATH. Standard
// input is empty; standard output and error are collected. A run longer than `limit` is killed. The
// program gets this process's environment with `addedEnvironment` on top.
CommandResult RunCaptured(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                          const std::map<std::string, std::string>& addedEnvironment = {});

}  // namespace korvane
