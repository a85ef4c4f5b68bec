#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace korvane::oskelt {

// The tool's two text outputs. Standard output carries the progress lines that Korvane logs; standard
// error carries the failure texts. Each call writes one whole text, so the watchdog's thread and the
// main thread never interleave inside a line.
class Console {
public:
    virtual ~Console() = default;
    virtual void Out(std::string_view text) = 0;
    virtual void Err(std::string_view text) = 0;
};

// Writes straight to the file descriptors, a whole text per call and nothing held back: when the
// watchdog ends the process at once, every line written so far has already reached Korvane's capture.
// Each output has a lock of its own: a write to an output that nobody reads blocks only that output, so
// the watchdog can still say on standard error why it ends the run.
class FdConsole : public Console {
public:
    FdConsole(int outFd = 1, int errFd = 2) : outFd_(outFd), errFd_(errFd) {}
    void Out(std::string_view text) override;
    void Err(std::string_view text) override;

private:
    static void WriteAll(int fd, std::string_view text);

    int outFd_;
    int errFd_;
    std::mutex outMutex_;
    std::mutex errMutex_;
};

// Keeps what was written, for tests.
class CapturingConsole : public Console {
public:
    void Out(std::string_view text) override;
    void Err(std::string_view text) override;
    std::string out() const;
    std::string err() const;

private:
    mutable std::mutex mutex_;
    std::string out_;
    std::string err_;
};

}  // namespace korvane::oskelt
