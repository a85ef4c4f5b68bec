#pragma once

#include <unistd.h>
#include <QApplication>
#include <filesystem>
#include <string>

namespace korvane::bench {

// What a benchmark of the offscreen window runs in: the application on the offscreen platform, and a folder
// of its own for the files it measures with, gone again at the end.
class OffscreenBench {
public:
    // `argc` must outlive the benchmark, as the application keeps it.
    OffscreenBench(int& argc, char** argv, const std::string& name)
        : application_(Offscreen(argc), argv),
          folder_(std::filesystem::temp_directory_path() /
                  ("korvane-" + name + "-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~OffscreenBench() { std::filesystem::remove_all(folder_); }
    OffscreenBench(const OffscreenBench&) = delete;
    OffscreenBench& operator=(const OffscreenBench&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    static int& Offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform's notes would come between the lines of the table.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return argc;
    }

    QApplication application_;
    std::filesystem::path folder_;
};

}  // namespace korvane::bench
