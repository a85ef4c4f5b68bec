#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "IniDocument.h"

namespace korvane {

// A change to the settings file that could not be made. The message names the file; the file is as it
// was before the change.
class ProfileWriteError : public std::runtime_error {
public:
    ProfileWriteError(const std::filesystem::path& file, const std::string& reason);
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

// The settings file, reached one operation at a time with nothing cached: every read looks at the file
// as it is now, and every change is in the file when the call returns. A missing file reads as empty
// (every value its default) and is created by the first change. Every change is one atomic replace of
// the whole file, and the file is kept readable by its owner only, since it holds scrambled passwords
// whose key any local user could compute.
class ProfileFile {
public:
    static constexpr mode_t kFileMode = 0600;

    explicit ProfileFile(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

    // The file as it is now. A file that exists but cannot be read gives the defaults too, as the
    // profile functions did; a change then fails instead of overwriting what could not be read.
    IniDocument Read() const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSectionKeys(std::string_view section) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    // Many changes made to the file's current content in memory and written with one replace, so a
    // failure anywhere leaves the whole file as it was. Throws ProfileWriteError; an exception that
    // `change` throws passes through and nothing is written.
    void Update(const std::function<void(IniDocument&)>& change);

private:
    std::filesystem::path file_;
};

}  // namespace korvane
