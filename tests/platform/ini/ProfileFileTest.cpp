#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "AsUser.h"
#include "FileSizeLimit.h"
#include "ProfileFile.h"
#include "TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::TempDir;

mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(ProfileFile, AMissingFileReadsAsDefaultsAndTheFirstWriteCreatesItOwnerOnly) {
    TempDir dir;
    ScopedUmask umask(022);
    ProfileFile profile(dir / "Korvane.ini");
    EXPECT_EQ(profile.ReadString("Timer", "Interval", "120"), "120");
    EXPECT_EQ(profile.ReadInteger("Timer", "Interval", 120), 120);
    EXPECT_TRUE(profile.ReadSections().empty());
    EXPECT_FALSE(fs::exists(profile.file()));  // reading creates nothing

    profile.WriteInteger("Timer", "Interval", 30);
    EXPECT_EQ(TempDir::read(profile.file()), "[Timer]\r\nInterval=30\r\n");
    EXPECT_EQ(ModeOf(profile.file()), 0600u);
}

TEST(ProfileFile, ARewriteMakesAnOpenFileOwnerOnly) {
    TempDir dir;
    const fs::path file = dir.write("Korvane.ini", "[Skin]\r\nIndex=1\r\n");
    ::chmod(file.c_str(), 0644);
    ProfileFile(file).WriteBool("Timer", "Enabled", true);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(TempDir::read(file), "[Skin]\r\nIndex=1\r\n[Timer]\r\nEnabled=1\r\n");
}

TEST(ProfileFile, EveryOperationSeesTheFileAsItIsNow) {
    TempDir dir;
    const fs::path file = dir / "Korvane.ini";
    ProfileFile first(file);
    ProfileFile second(file);
    first.WriteString("Language", "DllName", "english.dll");
    EXPECT_EQ(second.ReadString("language", "dllname", ""), "english.dll");

    dir.write("Korvane.ini", "[Language]\nDllName=deutsch.dll\n[Help]\nWidth=500\n");
    EXPECT_EQ(first.ReadString("Language", "DllName", ""), "deutsch.dll");
    EXPECT_EQ(first.ReadSections(), (std::vector<std::string>{"Language", "Help"}));
    EXPECT_EQ(first.ReadSectionKeys("help"), std::vector<std::string>{"Width"});

    second.DeleteKey("Help", "Width");
    second.EraseSection("Language");
    EXPECT_EQ(TempDir::read(file), "[Help]\r\n");
}

TEST(ProfileFile, AFailedWriteNamesTheFileAndLeavesItByteIdentical) {
    TempDir dir;
    const std::string before = "[Timer]\nInterval=30\n[AC: bob@pop]\nParam2=\x91\x92\n";
    const fs::path file = dir.write("Korvane.ini", before);
    ProfileFile profile(file);
    {
        FileSizeLimit limit(before.size() + 4);
        try {
            profile.WriteString("Timer", "Interval", std::string(200, '9'));
            FAIL() << "the write did not fail";
        } catch (const ProfileWriteError& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
            EXPECT_EQ(error.file(), file);
        }
    }
    EXPECT_EQ(TempDir::read(file), before);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"Korvane.ini"});  // no temporary file left
}

TEST(ProfileFile, AWriteIntoAMissingFolderFailsNamingTheFile) {
    TempDir dir;
    ProfileFile profile(dir / "gone" / "Korvane.ini");
    try {
        profile.WriteString("Timer", "Interval", "30");
        FAIL() << "the write did not fail";
    } catch (const ProfileWriteError& error) {
        EXPECT_NE(std::string(error.what()).find((dir / "gone" / "Korvane.ini").string()), std::string::npos);
    }
}

// The settings file as an ordinary user has it: a folder of the user's own, reachable by that user, in
// which each case sets up the file as it needs.
struct UserFolder {
    TempDir dir;
    fs::path folder = dir / "program";
    fs::path file = folder / "Korvane.ini";

    UserFolder() {
        ::chmod(dir.path().c_str(), 0755);
        fs::create_directory(folder);
        GiveToUser(folder);
    }
    // Owned by the test's ordinary user (when the test runs as root; otherwise it is already).
    static void GiveToUser(const fs::path& path) {
        if (::geteuid() == 0) {
            EXPECT_EQ(::lchown(path.c_str(), test::kNobody, test::kNogroup), 0);
        }
    }
    fs::path write(const fs::path& path, const std::string& bytes, mode_t mode) const {
        const fs::path written = dir.write(fs::relative(path, dir.path()).string(), bytes);
        ::chmod(written.c_str(), mode);
        return written;
    }
};

struct FileState {
    std::string bytes;
    uid_t owner = 0;
    mode_t mode = 0;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return {};
    return {TempDir::read(file), info.st_uid, info.st_mode & 07777, info.st_ino};
}

// The change each case makes, as the ordinary user; empty when it was refused with an error naming the
// file, else what went wrong.
std::string RefusedAsUser(const fs::path& file) {
    return test::RunAsUser(test::kNobody, test::kNogroup, [&]() -> std::string {
        try {
            ProfileFile(file).WriteString("Timer", "Interval", "60");
        } catch (const ProfileWriteError& error) {
            return std::string(error.what()).find(file.string()) != std::string::npos
                       ? ""
                       : std::string("the error names no file: ") + error.what();
        }
        return "the write was not refused";
    });
}

std::string WrittenAsUser(const fs::path& file) {
    return test::RunAsUser(test::kNobody, test::kNogroup, [&]() -> std::string {
        ProfileFile(file).WriteString("Timer", "Interval", "60");
        return "";
    });
}

const std::string kBefore = "[Timer]\r\nInterval=30\r\n";
const std::string kAfter = "[Timer]\r\nInterval=60\r\n";

// A file the user may not write is refused as the profile functions refused it, and stays as it was:
// neither its bytes nor its owner nor its mode change, though the folder would take a new file.
TEST(ProfileFile, AFileTheUserMayNotWriteIsRefusedAndKept) {
    struct Case {
        const char* name;
        mode_t mode;
        bool usersOwn;
    };
    for (const Case& c : {Case{"read-only file of the user's own", 0444, true},
                          Case{"file of another owner in the user's folder", 0644, false}}) {
        SCOPED_TRACE(c.name);
        if (!c.usersOwn && ::geteuid() != 0)
            continue;  // only root can hand a file to another owner
        UserFolder home;
        home.write(home.file, kBefore, c.mode);
        if (c.usersOwn)
            UserFolder::GiveToUser(home.file);
        const FileState before = StateOf(home.file);
        EXPECT_EQ(RefusedAsUser(home.file), "");
        EXPECT_EQ(StateOf(home.file), before);
        EXPECT_EQ(FolderEntries(home.folder), std::vector<std::string>{"Korvane.ini"});
    }
}

// Where the folder takes no new file, a file the user may write is rewritten in place.
TEST(ProfileFile, AWritableFileInAFolderWithoutWritePermissionIsRewrittenInPlace) {
    UserFolder home;
    home.write(home.file, kBefore, 0600);
    UserFolder::GiveToUser(home.file);
    ::chmod(home.folder.c_str(), 0555);
    const FileState before = StateOf(home.file);
    EXPECT_EQ(WrittenAsUser(home.file), "");
    const FileState after = StateOf(home.file);
    EXPECT_EQ(after.bytes, kAfter);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.mode, 0600u);

    // A shorter content leaves nothing of the longer one behind.
    EXPECT_EQ(test::RunAsUser(test::kNobody, test::kNogroup,
                              [&]() -> std::string {
                                  ProfileFile(home.file).DeleteKey("Timer", "Interval");
                                  return "";
                              }),
              "");
    EXPECT_EQ(TempDir::read(home.file), "[Timer]\r\n");
}

// A write that fails in the middle of a rewrite in place leaves the old content whole.
TEST(ProfileFile, AFailedRewriteInPlaceLeavesTheOldContent) {
    UserFolder home;
    home.write(home.file, kBefore, 0600);
    UserFolder::GiveToUser(home.file);
    ::chmod(home.folder.c_str(), 0555);
    EXPECT_EQ(test::RunAsUser(test::kNobody, test::kNogroup,
                              [&]() -> std::string {
                                  FileSizeLimit limit(kBefore.size() + 4);
                                  try {
                                      ProfileFile(home.file).WriteString("Timer", "Interval",
                                                                         std::string(200, '9'));
                                  } catch (const ProfileWriteError&) {
                                      return "";
                                  }
                                  return "the write did not fail";
                              }),
              "");
    EXPECT_EQ(TempDir::read(home.file), kBefore);
}

// A file the user may write through a group, owned by someone else: a new file of the user's own would
// take it from its owner, so it is rewritten in place.
TEST(ProfileFile, AnotherOwnersFileTheUserMayWriteKeepsItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a file to another owner";
    UserFolder home;
    home.write(home.file, kBefore, 0664);
    ASSERT_EQ(::chown(home.file.c_str(), 0, test::kNogroup), 0);
    EXPECT_EQ(WrittenAsUser(home.file), "");
    const FileState after = StateOf(home.file);
    EXPECT_EQ(after.bytes, kAfter);
    EXPECT_EQ(after.owner, 0u);

    // Root writing the user's file leaves it the user's.
    UserFolder::GiveToUser(home.file);
    ProfileFile(home.file).WriteString("Timer", "Interval", "90");
    EXPECT_EQ(StateOf(home.file).owner, test::kNobody);
    EXPECT_EQ(FolderEntries(home.folder), std::vector<std::string>{"Korvane.ini"});
}

// A settings file that is a symbolic link stays one; the file it points to gets the new content.
TEST(ProfileFile, ASymbolicLinkIsWrittenThroughToItsTarget) {
    UserFolder home;
    fs::create_directory(home.dir / "elsewhere");
    UserFolder::GiveToUser(home.dir / "elsewhere");
    const fs::path target = home.write(home.dir / "elsewhere" / "real.ini", kBefore, 0600);
    UserFolder::GiveToUser(target);
    fs::create_symlink("../elsewhere/real.ini", home.file);
    UserFolder::GiveToUser(home.file);

    EXPECT_EQ(WrittenAsUser(home.file), "");
    EXPECT_TRUE(fs::is_symlink(home.file));
    EXPECT_EQ(fs::read_symlink(home.file), "../elsewhere/real.ini");
    EXPECT_EQ(TempDir::read(target), kAfter);

    // A link to a file not there yet makes that file.
    fs::remove(target);
    EXPECT_EQ(WrittenAsUser(home.file), "");
    EXPECT_TRUE(fs::is_symlink(home.file));
    EXPECT_EQ(TempDir::read(target), "[Timer]\r\nInterval=60\r\n");
}

TEST(ProfileFile, AFileThatCannotBeReadGivesDefaultsButIsNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir / "Korvane.ini";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // reading it must not hang either
    ProfileFile profile(file);
    EXPECT_EQ(profile.ReadString("Timer", "Interval", "120"), "120");
    EXPECT_THROW(profile.WriteString("Timer", "Interval", "30"), ProfileWriteError);
    EXPECT_TRUE(fs::is_fifo(file));
}

TEST(ProfileFile, UpdateWritesAllOfItsChangesOrNone) {
    TempDir dir;
    const std::string before = "[AC: bob@pop]\r\nEnabled=1\r\n[Velmora]\r\n1Server=smtp\r\n";
    const fs::path file = dir.write("Korvane.ini", before);
    ProfileFile profile(file);

    EXPECT_THROW(profile.Update([](IniDocument& doc) {
        doc.EraseSection("AC: bob@pop");
        doc.SetValue("AC: ann@pop", "Param1", "line\nbreak");
    }),
                 ProfileWriteError);
    EXPECT_EQ(TempDir::read(file), before);

    EXPECT_THROW(profile.Update([](IniDocument& doc) {
        doc.EraseSection("AC: bob@pop");
        throw std::runtime_error("caller gave up");
    }),
                 std::runtime_error);
    EXPECT_EQ(TempDir::read(file), before);

    profile.Update([](IniDocument& doc) {
        doc.EraseSection("AC: bob@pop");
        doc.SetValue("AC: ann@pop", "Enabled", "0");
    });
    EXPECT_EQ(TempDir::read(file), "[Velmora]\r\n1Server=smtp\r\n[AC: ann@pop]\r\nEnabled=0\r\n");
}

}  // namespace
}  // namespace korvane
