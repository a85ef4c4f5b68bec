// How the import of a command file grows with its number of lines, every line a different account: the
// Import button on the main window, with its list and the list's pictures, side by side with reading and
// parsing the same file's lines, which the import does first of all. An import whose work per line does not
// depend on the rows already listed keeps the ratio of the two about the same from the smallest file to the
// largest; one that looks at every row for every line lets it grow with the number of lines.
#include "LineCountSeries.h"

#include <QApplication>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchTiming.h"
#include "CommandFileLines.h"
#include "ImportLine.h"
#include "OffscreenBench.h"
#include "WindowWithLooks.h"

namespace korvane::bench {

namespace {

namespace fs = std::filesystem;

// `lines` different accounts, about 52 bytes a line as in a user's file of 31,410 accounts in 1.6 MB.
fs::path WriteCommandFile(const fs::path& folder, int lines) {
    const fs::path file = folder / ("accounts-" + std::to_string(lines) + ".cmd");
    std::ofstream out(file, std::ios::binary);
    char line[96];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "oskelt pop%05d.example.org user%05d pw%05d /le\r\n", i, i, i);
        out << line;
    }
    return file;
}

// The main window as the program makes it, with its looks, and the import's answers given beforehand.
struct Window : test::WindowWithLooks {
    explicit Window(const fs::path& file) {
        form->LoadToolbarImages();
        form->show();
        fakes.dialogs.fileAnswer = file.string();
        fakes.dialogs.answers = {BoxButton::No};  // keep the file
    }
};

}  // namespace

void PrintLineCountSeries(int argc, char** argv) {
    const OffscreenBench bench(argc, argv, "import");
    const fs::path& folder = bench.folder();

    std::printf("\n%12s %12s %14s %14s %10s %8s\n", "lines", "file bytes", "import (ms)", "parse (ms)",
                "us/line", "ratio");
    for (const int lines : {1000, 4000, 31410}) {
        const fs::path file = WriteCommandFile(folder, lines);
        std::size_t taken = 0;
        double import = 1e30;
        for (int round = 0; round < 3; ++round) {
            Window window(file);
            auto* button = window.form->findChild<QToolButton*>("cmdOskelt_Import");
            const double seconds = Seconds([&] {
                button->click();
                QApplication::processEvents();  // the list drawn with its rows
            });
            import = std::min(import, seconds);
            taken = window.form->PullAccountRows().size();
        }
        std::size_t parsed = 0;
        const double parse = FastestSeconds(10, [&] {
            ForEachCommandFileLine(
                file, [&](std::string_view line) { parsed += ParseImportLine(line).has_value(); });
        });
        std::printf("%12d %12ju %14.1f %14.1f %10.1f %8.1f%s\n", lines,
                    static_cast<std::uintmax_t>(fs::file_size(file)), import * 1e3, parse * 1e3,
                    import / lines * 1e6, import / parse,
                    taken == static_cast<std::size_t>(lines) && parsed > 0 ? "" : " (not every line taken)");
        std::fflush(stdout);
    }
}

}  // namespace korvane::bench
