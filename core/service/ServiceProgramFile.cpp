#include "ServiceProgramFile.h"

#include <sys/stat.h>

#include <system_error>

#include "AtomicFile.h"

namespace korvane {

void WriteServiceProgram(const std::string& path, std::string_view bytes) {
    try {
        // A running service keeps running from the file it started with.
        ReplaceFileAtomically(path, bytes, 0755);
    } catch (const std::system_error&) {
        // An unwritable folder leaves the old file, or none; the caller tells which.
    }
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace korvane
