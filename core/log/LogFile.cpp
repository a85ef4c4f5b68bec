/*
 * Writes each line followed by CR LF in binary mode, so nothing is translated on the way out. A
 * failed open, write or close throws with the system's reason for the failure.
 */
#include "LogFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace korvane {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    // When errno was not set, EIO's message is used instead.
    throw std::runtime_error(path + ": " + std::strerror(error != 0 ? error : EIO));
}

}  // namespace

void SaveLogFile(const std::string& path, const std::deque<std::string>& lines) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        Fail(path, errno);
    for (const auto& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
            std::fwrite("\r\n", 1, 2, file) != 2) {
            // errno is saved first because fclose may change it.
            const int error = errno;
            std::fclose(file);
            Fail(path, error);
        }
    }
    // fclose flushes buffered data, so a failed write may show up only here.
    if (std::fclose(file) != 0)
        Fail(path, errno);
}

}  // namespace korvane
