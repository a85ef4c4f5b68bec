/*
 * Starts a postfix instance through a Python launch script in a private folder and offers waits on
 * its state: the message count in a mailbox's maildir, the emptiness of postfix's queue folders,
 * and text in its log. The count and queue waits poll, sleeping between checks until a
 * steady-clock deadline, and return false rather than throw when time runs out.
 */
#include "PostfixServer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "FolderWatch.h"

namespace korvane::test {

PostfixServer::PostfixServer(uint16_t port, std::string domain, std::vector<std::string> mailboxes,
                             std::vector<std::string> settings) {
    std::vector<std::string> argv = {kSystemPython, ServerScript("postfix-smtp.py").string(),
                                     "--dir",       dir_.path().string(),
                                     "--port",      std::to_string(port),
                                     "--domain",    domain};
    // Each mailbox and each setting becomes its own "--mailbox name" or "--setting name=value"
    // pair, in the given order.
    for (const std::string& name : mailboxes) {
        argv.push_back("--mailbox");
        argv.push_back(name);
    }
    for (const std::string& setting : settings) {
        argv.push_back("--setting");
        argv.push_back(setting);
    }
    process_.Start(argv, dir_ / "launch.log");
    // Returns only once the port is listening, so callers can connect right away.
    process_.WaitForPort(port);
}

Maildir PostfixServer::Mailbox(const std::string& name) const {
    // Builds a fresh Maildir on each call, so its added_ counter starts at zero each time.
    return Maildir(dir_ / ("vmail/" + name));
}

bool PostfixServer::WaitForCount(const std::string& name, std::size_t count,
                                 std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Rereads the whole maildir every 50 ms; the count is checked before the deadline, so a count
    // reached at the deadline still returns true.
    while (Mailbox(name).Count() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool PostfixServer::WaitUntilQueueEmpty(std::chrono::milliseconds limit) const {
    namespace fs = std::filesystem;
    const auto queued = [this] {
        std::size_t count = 0;
        // Counts regular files, recursively, in each queue folder; a missing folder counts as zero
        // through the ignored error code.
        for (const char* part : {"maildrop", "incoming", "active", "deferred", "hold"}) {
            std::error_code ignored;
            // increment with an error code keeps a folder that vanishes mid-walk, as queue files
            // move, from throwing.
            for (fs::recursive_directory_iterator entry(dir_ / ("queue/" + std::string(part)), ignored), end;
                 entry != end; entry.increment(ignored)) {
                count += entry->is_regular_file(ignored) ? 1 : 0;
            }
        }
        return count;
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (queued() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool PostfixServer::WaitForLog(const std::string& text, std::chrono::milliseconds limit) const {
    const std::filesystem::path log = dir_ / "postfix.log";
    FolderWatch watch(dir_.path());
    return watch.waitUntil(
        [&] {
            // Rereads the whole log from the start at every check; a log that does not exist yet
            // reads as empty.
            std::ifstream in(log, std::ios::binary);
            const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return written.find(text) != std::string::npos;
        },
        limit);
}

}  // namespace korvane::test
