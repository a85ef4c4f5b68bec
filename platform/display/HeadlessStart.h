#pragma once

#include <ostream>
#include <vector>

#include "DisplayReach.h"

namespace korvane {

// The command line for the toolkit's application object: `argv` as given, with "-platform offscreen"
// added when no display can be reached and nothing chooses a platform already (QT_QPA_PLATFORM or a
// -platform argument). Then `err` is told once that the program runs without a display. The pointers
// are argv's own and static texts; the list ends with a null pointer that the count leaves out.
std::vector<char*> ToolkitArguments(int argc, char** argv, const DisplaySettings& displays,
                                    const char* chosenPlatform, std::ostream& err);

}  // namespace korvane
