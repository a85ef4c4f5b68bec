/*
 * Checks where the stop channel's folder lives and when PrepareChannelFolder accepts it.
 * ChannelFolderPath uses the runtime folder when it is absolute, and otherwise a per-user folder
 * under /tmp. PrepareChannelFolder returns the path, or leaves a reason in its problem string. The
 * receiver side may create the folder and the sender side may not. Each refusal case first plants
 * something in the folder's place, then makes the call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "StopChannelFolder.h"
#include "TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TEST(StopChannelFolder, LivesInTheRuntimeFolderOrAPerUserFolderUnderTmp) {
    // An empty runtime folder falls back to /tmp with the user id appended, so each user id gets
    // its own fallback name.
    EXPECT_EQ(ChannelFolderPath({"/run/user/1000", 1000}), "/run/user/1000/korvane");
    EXPECT_EQ(ChannelFolderPath({"", 1000}), "/tmp/korvane-1000");
    // A relative runtime folder would put the socket wherever the program happens to run.
    EXPECT_EQ(ChannelFolderPath({"run/user/1000", 1000}), "/tmp/korvane-1000");
}

TEST(StopChannelFolder, MakesAMissingFolderOnlyItsUserMayEnter) {
    test::TempDir temp;
    const std::string folder = (temp / "korvane").string();
    std::string problem;
    // The third argument says whether the caller may create the folder; true is the receiver's
    // case.
    const auto prepared = PrepareChannelFolder(folder, geteuid(), true, problem);
    ASSERT_TRUE(prepared) << problem;
    EXPECT_EQ(*prepared, folder);
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    // Only the permission bits are compared: the new folder must be open to its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(StopChannelFolder, SenderNeverMakesTheFolder) {
    test::TempDir temp;
    const std::string folder = (temp / "korvane").string();
    std::string problem;
    EXPECT_FALSE(PrepareChannelFolder(folder, geteuid(), false, problem));
    EXPECT_FALSE(fs::exists(folder));
    // The reason names the folder, so a failure message shows which path was missing.
    EXPECT_NE(problem.find(folder), std::string::npos);
}

TEST(StopChannelFolder, NeverMakesAMissingRuntimeFolder) {
    test::TempDir temp;
    const std::string folder = (temp / "gone" / "korvane").string();
    std::string problem;
    EXPECT_FALSE(PrepareChannelFolder(folder, geteuid(), true, problem));
    // Only the last component is ever created; a missing parent is an error, and nothing is built
    // above it.
    EXPECT_FALSE(fs::exists(temp / "gone"));
}

// Each kind of planted entry that another user could have made, or could reach.
enum class Planted { OpenMode, GroupMode, Link, File, ForeignOwner };

struct RefusalCase {
    const char* name;
    Planted planted;
    const char* problem;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class StopChannelFolderRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Someone who plants the folder first must not be able to read, redirect or answer the commands.
TEST_P(StopChannelFolderRefusal, RefusesAFolderThatOthersCouldUse) {
    test::TempDir temp;
    const std::string folder = (temp / "korvane").string();
    switch (GetParam().planted) {
        case Planted::OpenMode:
        case Planted::GroupMode:
            fs::create_directory(folder);
            ::chmod(folder.c_str(), GetParam().planted == Planted::OpenMode ? 0777 : 0750);
            break;
        case Planted::Link:
            fs::create_directory(temp / "elsewhere");
            ::chmod((temp / "elsewhere").c_str(), 0700);
            // The link points at a folder that would pass on its own, so only the fact that it is
            // a link gets it refused.
            fs::create_directory_symlink(temp / "elsewhere", folder);
            break;
        case Planted::File:
            temp.write("korvane", "");
            break;
        case Planted::ForeignOwner:
            fs::create_directory(folder);
            ::chmod(folder.c_str(), 0700);
            if (geteuid() != 0)
                GTEST_SKIP() << "giving a folder to another user needs root";
            // Hands the folder to another uid and gid; chown refuses this without root, hence the
            // skip above.
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            break;
    }
    std::string problem;
    EXPECT_FALSE(PrepareChannelFolder(folder, geteuid(), true, problem));
    // The reason is matched by substring, so the message may carry the path or other detail around
    // the expected words.
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopChannelFolderRefusal,
    ::testing::Values(RefusalCase{"OpenToAll", Planted::OpenMode, "open to other users"},
                      RefusalCase{"OpenToGroup", Planted::GroupMode, "open to other users"},
                      RefusalCase{"Link", Planted::Link, "not a folder"},
                      RefusalCase{"File", Planted::File, "not a folder"},
                      RefusalCase{"ForeignOwner", Planted::ForeignOwner, "another user"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
