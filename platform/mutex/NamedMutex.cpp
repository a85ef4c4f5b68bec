#include "NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace korvane {

void CreateNamedMutex(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = (runtime != nullptr && *runtime != '\0') ? runtime : "/tmp";
    const std::string path = folder + "/" + name + "-" + std::to_string(getuid()) + ".lock";
    // Kept open for the life of the process; O_NOFOLLOW so a planted link is never written through.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
}

}  // namespace korvane
