#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace korvane::test {

// Watches one folder for what programs do in it: files made, written, renamed in or removed. A test that
// waits for a file another process writes is woken by the change itself, never by looking again and again
// at intervals, so it waits exactly as long as the writer takes.
class FolderWatch {
public:
    // Throws std::system_error when the folder cannot be watched (it does not exist, say).
    explicit FolderWatch(const std::filesystem::path& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Asks `ready` now and again after each change in the folder; true once it holds, false when `limit`
    // passes first. Every change since the watch began counts, so nothing made before this call is missed.
    bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit);

private:
    int fd_ = -1;
};

}  // namespace korvane::test
