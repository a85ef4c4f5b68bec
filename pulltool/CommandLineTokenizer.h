#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::oskelt {

// Splits an argument text the way the pull tool's own command line is split: blanks and tabs separate
// arguments, double quotes group blanks into one argument and are removed. A pair of quotes with nothing
// between them still makes an (empty) argument, which the option parser then skips.
//
// Korvane splits a stored option string with this before it starts the pull tool, so the argument vector
// is the same one the tool would have been given on a command line, and no shell ever sees it.
std::vector<std::string> SplitCommandLine(std::string_view text);

}  // namespace korvane::oskelt
