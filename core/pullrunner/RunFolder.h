#pragma once

#include <string>
#include <string_view>

namespace korvane {

// A private folder (mode 0700) made for one run under $TMPDIR or /tmp and removed with its files when
// the run is over. Every file in it is created anew, so nothing planted beforehand is run or written
// through.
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

    static std::string DefaultParent();

private:
    std::string path_;
};

}  // namespace korvane
