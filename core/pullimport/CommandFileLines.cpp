/*
 * Reads a file through a raw descriptor in blocks and splits it at LF, passing each line to a
 * callback in file order. OpenFile owns the descriptor and closes it when the function is left,
 * also when a read fails or take throws. The overlong flag drops a line from the moment it passes
 * the limit until its LF, so memory stays bounded by one line.
 */
#include "CommandFileLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace korvane {

namespace {

// The message reads: what failed, the quoted path, and the system's text for the error number in
// parentheses.
[[noreturn]] void Fail(const char* what, const std::filesystem::path& file, int error) {
    throw CommandFileError(std::string(what) + " \"" + file.string() + "\" (" + std::strerror(error) + ")");
}

// Closes the file on every way out.
class OpenFile {
public:
    // O_CLOEXEC keeps the descriptor out of programs started while the file is open.
    explicit OpenFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0)
            Fail("Cannot open file", file, errno);
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

void ForEachCommandFileLine(const std::filesystem::path& file,
                            const std::function<void(std::string_view)>& take) {
    const OpenFile opened(file);
    std::array<char, 65536> buffer;
    std::string line;
    bool overlong = false;
    for (;;) {
        const ssize_t got = ::read(opened.fd(), buffer.data(), buffer.size());
        if (got < 0) {
            // A read cut short by a signal is simply retried.
            if (errno == EINTR)
                continue;
            Fail("Cannot read file", file, errno);
        }
        if (got == 0)
            break;
        for (const char c : std::string_view(buffer.data(), static_cast<std::size_t>(got))) {
            if (c == '\n') {
                if (!overlong)
                    take(line);
                line.clear();
                overlong = false;
            } else if (!overlong) {
                line.push_back(c);
                // Say the limit is 8192: the 8193rd character clears the line and sets overlong,
                // and every character after it is skipped until the next LF resets the flag.
                if (line.size() > kMaxCommandLineBytes) {
                    overlong = true;
                    line.clear();
                }
            }
        }
    }
    // A last line without an LF is passed on. An empty remainder is not, so a file that ends in LF
    // yields no extra empty line, while empty lines within the file are passed.
    if (!overlong && !line.empty())
        take(line);
}

}  // namespace korvane
