#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvane {

// How to start a program: never through a shell, always with an argument vector.
struct ProcessRequest {
    std::string program;                                  // path of the executable
    std::vector<std::string> arguments;                   // without the program name
    std::map<std::string, std::string> addedEnvironment;  // on top of the caller's environment
    std::string workingFolder;                            // empty: the caller's
    std::string standardOutputFile;                       // empty: nowhere; the file must exist
    bool idlePriority = false;                            // the lowest priority (nice 19)
};

// Starts the program with standard input and standard error on /dev/null and every other descriptor
// closed, waits for it to end without a time limit (retrying on interruption), and returns its wait
// status. Throws std::system_error when it cannot be started.
int RunAndWait(const ProcessRequest& request);

}  // namespace korvane
