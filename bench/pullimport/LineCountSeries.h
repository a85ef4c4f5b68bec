#pragma once

namespace korvane::bench {

// Prints how the import of a whole command file grows with the number of its lines.
void PrintLineCountSeries(int argc, char** argv);

}  // namespace korvane::bench
