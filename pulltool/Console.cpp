/*
 * FdConsole writes each text to its descriptor under that output's own mutex; CapturingConsole
 * appends each text to a string under one shared mutex.
 */
#include "Console.h"

#include <unistd.h>

#include <cerrno>

namespace korvane::oskelt {

void FdConsole::WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        // An interrupted write is retried. Any other error, or a write of zero bytes, abandons the
        // rest of the text.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a closed output must not stop the mail from moving
        // After a partial write the view moves forward, so the next call continues after the bytes
        // already written.
        text.remove_prefix(static_cast<size_t>(n));
    }
}

void FdConsole::Out(std::string_view text) {
    std::lock_guard lock(outMutex_);
    WriteAll(outFd_, text);
}

void FdConsole::Err(std::string_view text) {
    std::lock_guard lock(errMutex_);
    WriteAll(errFd_, text);
}

void CapturingConsole::Out(std::string_view text) {
    std::lock_guard lock(mutex_);
    out_.append(text);
}

void CapturingConsole::Err(std::string_view text) {
    std::lock_guard lock(mutex_);
    err_.append(text);
}

std::string CapturingConsole::out() const {
    std::lock_guard lock(mutex_);
    return out_;
}

std::string CapturingConsole::err() const {
    std::lock_guard lock(mutex_);
    return err_;
}

}  // namespace korvane::oskelt
