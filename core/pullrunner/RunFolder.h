#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A private folder (mode 0700) made for one run under the temporary folder and removed with its files
// when the run is over. Every file in it is created anew, so nothing planted beforehand is run or written
// through. Its name carries the process that made it, so that a later start can tell a folder whose
// maker is gone from one in use.
//
// While it exists, SIGTERM and SIGINT (when nothing else handles them) remove it before they end the
// process as they would have.
class RunFolder {
public:
    // Throws std::system_error when the folder cannot be made.
    explicit RunFolder(const std::string& parent = DefaultParent());
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Creates `name` (it must not exist yet) with the given bytes and mode; false when that fails.
    bool create(std::string_view name, std::string_view bytes, int mode) const;

    // $TMPDIR when it names an absolute folder, else /tmp. A relative one would depend on whatever
    // folder the program was started in.
    static std::string DefaultParent();

    // Removes the run folders in `parent` that this user's processes made and left behind when they were
    // killed: only real folders of this user whose maker no longer runs, and only the entries in them.
    static void RemoveAbandoned(const std::string& parent);

private:
    std::string path_;
    bool guarded_ = false;  // the signal handlers know of this folder
};

}  // namespace korvane
