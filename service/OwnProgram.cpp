/*
 * Reads the running program's path from the /proc link and cuts a path to its folder by plain
 * string work.
 */
#include "OwnProgram.h"

#include <filesystem>
#include <system_error>

namespace korvane::svc {

std::string OwnProgramPath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "prog" or an empty path gives "."; "/prog" gives "/"; "/a/b" gives "/a".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace korvane::svc
