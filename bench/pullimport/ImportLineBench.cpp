// How the import grows with the line and with the file. First its line parser: each line is parsed side by
// side with the tool's own splitting of it, which reads every byte once, and the ratio of the two times is
// printed per line length. A parser that reads the line once keeps the ratio about the same from the
// shortest line to the longest; one that reads it again for every blank lets it grow with the length. Then
// the whole import by the number of lines (LineCountSeries.cpp).
#include <cstdio>
#include <string>

#include "BenchTiming.h"
#include "CommandLineTokenizer.h"
#include "ImportLine.h"
#include "LineCountSeries.h"

using korvane::bench::FastestSeconds;

int main(int argc, char** argv) {
    std::printf("%12s %14s %14s %8s\n", "line bytes", "import (ms)", "split (ms)", "ratio");
    for (const std::size_t blanks : {16000u, 160000u, 1600000u}) {
        // A password that is one quoted run of blanks: every blank a place where a line could end.
        const std::string line = "oskelt pop.example anna \"" + std::string(blanks, ' ') + "x\" /le";
        std::size_t sink = 0;
        const double import =
            FastestSeconds(5, [&] { sink += korvane::ParseImportLine(line)->options.size(); });
        const double split =
            FastestSeconds(5, [&] { sink += korvane::oskelt::SplitCommandLine(line).size(); });
        std::printf("%12zu %14.3f %14.3f %8.2f%s\n", line.size(), import * 1e3, split * 1e3, import / split,
                    sink == 0 ? " (nothing parsed)" : "");
        std::fflush(stdout);
    }
    korvane::bench::PrintLineCountSeries(argc, argv);
    return 0;
}
