#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "StandardDescriptors.h"

namespace korvane::oskelt {
namespace {

// What the filling reports, and whether each standard descriptor is /dev/null afterwards, as a bit each:
// worked out in a child, since the standard descriptors belong to the whole process.
int InChild(const std::vector<int>& closed, rlim_t mostDescriptors) {
    const pid_t child = fork();
    if (child == 0) {
        for (const int fd : closed)
            close(fd);
        if (mostDescriptors != 0) {
            const rlimit limit{mostDescriptors, mostDescriptors};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        const bool filled = FillClosedStandardDescriptors();
        struct stat null {};
        stat("/dev/null", &null);
        int devNull = 0;
        for (const int fd : closed) {
            struct stat seen {};
            if (fstat(fd, &seen) == 0 && seen.st_rdev == null.st_rdev && S_ISCHR(seen.st_mode))
                devNull |= 1 << fd;
        }
        _exit((filled ? 8 : 0) | devNull);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardDescriptors, ClosedOnesGetDevNullAndAFailureIsSaid) {
    EXPECT_EQ(8, InChild({}, 0));
    EXPECT_EQ(8 | 2, InChild({1}, 0));
    EXPECT_EQ(8 | 4, InChild({2}, 0));
    EXPECT_EQ(8 | 1 | 2 | 4, InChild({0, 1, 2}, 0));
    // No number left below the limit: the socket would have taken none either, but the run is told.
    EXPECT_EQ(0, InChild({2}, 2));
}

}  // namespace
}  // namespace korvane::oskelt
