#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

TEST(ProfileFile, AWriteIntoAFolderWithoutWritePermissionFails) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    const fs::path file = dir.write("Korvane.ini", "[Timer]\r\nInterval=30\r\n");
    ::chmod(dir.path().c_str(), 0500);
    EXPECT_THROW(ProfileFile(file).WriteString("Timer", "Interval", "60"), ProfileWriteError);
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(TempDir::read(file), "[Timer]\r\nInterval=30\r\n");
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
