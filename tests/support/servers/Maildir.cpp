/*
 * Adds messages the way a delivering agent does, writing into tmp/ and renaming into new/, and
 * reads them back from new/ and cur/ in file-name order. The name scheme makes that order the
 * order of the Add calls on one Maildir object.
 */
#include "Maildir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korvane::test {

void Maildir::Add(const std::string& bytes) {
    ++added_;
    // The time part of the name keeps the order in which the server numbers the messages.
    char name[96];
    // The first field is 1000000000 + added_ printed as ten digits, e.g. 1000000001 then
    // 1000000002, so string order matches the order of addition.
    std::snprintf(name, sizeof name, "%010d.M%06dP%d.korvane-test", 1000000000 + added_, added_,
                  static_cast<int>(::getpid()));
    const auto temporary = folder_ / "tmp" / name;
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    struct stat owner {};
    if (::stat(folder_.c_str(), &owner) == 0) {
        // The chown is tried only when the folder can be examined, and its failure is ignored.
        if (::chown(temporary.c_str(), owner.st_uid, owner.st_gid) != 0) {
            // Only root can hand a file to the mail user; otherwise the file is ours already.
        }
    }
    // The rename makes the finished file appear in new/ in one step, so a server scanning new/
    // never sees a half-written message.
    std::filesystem::rename(temporary, folder_ / "new" / name);
}

std::vector<std::string> Maildir::Messages() const {
    std::vector<std::filesystem::path> files;
    for (const char* sub : {"new", "cur"}) {
        std::error_code ignored;
        // A missing new/ or cur/ is iterated as empty through the error code instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / sub, ignored)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
    }
    // Sorting on the file name alone, not the full path, merges new/ and cur/ into one order.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    std::vector<std::string> messages;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        messages.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return messages;
}

}  // namespace korvane::test
