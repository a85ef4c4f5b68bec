#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvane {

struct DetachedRequest {
    std::string program;                                  // path of the executable
    std::vector<std::string> arguments;                   // without the program name
    std::map<std::string, std::string> addedEnvironment;  // on top of this process's environment
};

// Starts a program that lives on by itself: in a session of its own, not a child of this process (so
// nothing here has to collect it when it ends, and ending here does not end it), with empty standard
// input and this process's standard output and error, every other descriptor closed, and the default
// handling of every signal. Never through a shell. Nothing is reported: like a double click, a program
// that cannot be started simply does not appear.
void StartDetached(const DetachedRequest& request);

}  // namespace korvane
