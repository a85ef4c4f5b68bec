/*
 * Connects IniDocument to the file: each read parses the file afresh, and each change runs one
 * read, change and rewrite cycle through Update. Read turns system errors into an empty document,
 * while Update turns read errors, rejected values and write errors into ProfileWriteError, so a
 * file that could not be read is never replaced.
 */
#include "ProfileFile.h"

#include <optional>
#include <system_error>

#include "AtomicFile.h"

namespace korvane {

ProfileWriteError::ProfileWriteError(const std::filesystem::path& file, const std::string& reason)
    : std::runtime_error("Unable to write to " + file.string() + " (" + reason + ")"), file_(file) {}

ProfileFile::ProfileFile(std::filesystem::path file) : file_(std::move(file)) {}

IniDocument ProfileFile::Read() const {
    try {
        const std::optional<std::string> bytes = ReadWholeFile(file_);
        // A missing file, given as no bytes, parses like an empty one.
        return IniDocument::Parse(bytes ? *bytes : std::string());
    } catch (const std::system_error&) {
        return IniDocument();
    }
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    return Read().ReadString(section, key, defaultValue);
}

int ProfileFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return Read().ReadInteger(section, key, defaultValue);
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return Read().ReadBool(section, key, defaultValue);
}

std::vector<std::string> ProfileFile::ReadSections() const {
    return Read().SectionNames();
}

std::vector<std::string> ProfileFile::ReadSectionKeys(std::string_view section) const {
    return Read().KeyNames(section);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Each write or delete call is its own Update, so several calls mean several reads and
    // replaces, while one Update holding several changes means one.
    Update([&](IniDocument& document) { document.SetValue(section, key, value); });
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
    Update([&](IniDocument& document) { document.SetInteger(section, key, value); });
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    Update([&](IniDocument& document) { document.SetBool(section, key, value); });
}

void ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
    Update([&](IniDocument& document) { document.DeleteKey(section, key); });
}

void ProfileFile::EraseSection(std::string_view section) {
    Update([&](IniDocument& document) { document.EraseSection(section); });
}

void ProfileFile::Update(const std::function<void(IniDocument&)>& change) {
    std::optional<std::string> before;
    try {
        before = ReadWholeFile(file_);
    } catch (const std::system_error& error) {
        // Unlike Read, a read error stops the change here, before anything is written.
        throw ProfileWriteError(file_, error.code().message());
    }
    IniDocument document = IniDocument::Parse(before ? *before : std::string());
    try {
        change(document);
    } catch (const std::invalid_argument& error) {
        throw ProfileWriteError(file_, error.what());
    }
    const std::string after = document.Serialize();
    // Nothing is written when the bytes would not change, and no file is created when a change to
    // a missing file leaves it empty, as deleting from it does.
    if (before && *before == after)
        return;
    if (!before && after.empty())
        return;
    try {
        RewriteFile(file_, after, kFileMode);
    } catch (const std::system_error& error) {
        throw ProfileWriteError(file_, error.code().message());
    }
}

}  // namespace korvane
