#pragma once

#include <cstddef>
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

// Where the first `count` arguments of `text`, split as above, end: the position of the blank or tab after
// the last of them, or the text's length when it ends there or holds fewer. What follows is the text as it
// was written, for a caller that keeps the rest of a line unsplit.
std::size_t EndOfArguments(std::string_view text, std::size_t count);

}  // namespace korvane::oskelt
