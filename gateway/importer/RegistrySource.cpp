#include "RegistrySource.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "ProfileValues.h"

namespace korvane {

namespace {

constexpr std::string_view kKey = "Software\\Ostrakin Software\\Velmora";
constexpr std::string_view kWowKey = "Software\\Wow6432Node\\Ostrakin Software\\Velmora";
constexpr std::string_view kUserHive = "user.reg";
constexpr std::string_view kMachineHive = "system.reg";
// Far more than an export of the product's key or a Wine prefix's hives; a file beyond it is not read.
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024 * 1024;

std::string Joined(std::string_view root, std::string_view key) {
    return std::string(root) + "\\" + std::string(key);
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw std::runtime_error(file.string() + ": no such file");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        throw std::runtime_error(file.string() + ": " + error.message());
    if (size > kMaxFileBytes)
        throw std::runtime_error(file.string() + ": the file is too large for a registry export");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error(file.string() + ": the file cannot be read");
    return bytes;
}

RegistryFile ParseFile(const std::filesystem::path& file) {
    const std::string bytes = ReadWholeFile(file);
    try {
        return ParseRegistryFile(bytes, IsVelmoraKeyPath);
    } catch (const RegistryFormatError& e) {
        throw RegistryFormatError(file.string() + ": " + e.what());
    }
}

}  // namespace

bool IsVelmoraKeyPath(std::string_view path) {
    const std::string lower = ToAsciiLower(path);
    const auto endsWithPart = [&](std::string_view key) {
        const std::string tail = ToAsciiLower(key);
        return lower == tail || lower.ends_with("\\" + tail);
    };
    return endsWithPart(kKey) || endsWithPart(kWowKey);
}

RegistrySource RegistrySource::FromExport(RegistryFile file) {
    RegistrySource source;
    source.files_.push_back(std::move(file));
    source.roots_[static_cast<std::size_t>(RegistryRoot::CurrentUser)] = {
        0, {Joined("HKEY_CURRENT_USER", kKey), Joined("HKCU", kKey)}};
    source.roots_[static_cast<std::size_t>(RegistryRoot::LocalMachine)] = {
        0,
        {Joined("HKEY_LOCAL_MACHINE", kKey), Joined("HKLM", kKey), Joined("HKEY_LOCAL_MACHINE", kWowKey),
         Joined("HKLM", kWowKey)}};
    return source;
}

RegistrySource RegistrySource::FromWineHives(std::optional<RegistryFile> user,
                                             std::optional<RegistryFile> system) {
    RegistrySource source;
    if (user) {
        source.roots_[static_cast<std::size_t>(RegistryRoot::CurrentUser)] = {source.files_.size(),
                                                                              {std::string(kKey)}};
        source.files_.push_back(std::move(*user));
    }
    if (system) {
        source.roots_[static_cast<std::size_t>(RegistryRoot::LocalMachine)] = {
            source.files_.size(), {std::string(kKey), std::string(kWowKey)}};
        source.files_.push_back(std::move(*system));
    }
    return source;
}

const RegistryKey* RegistrySource::OpenKey(RegistryRoot root) const {
    const Root& r = roots_[static_cast<std::size_t>(root)];
    if (!r.file)
        return nullptr;
    const RegistryFile& file = files_[*r.file];
    const RegistryKey* first = nullptr;
    for (const std::string& path : r.paths) {
        const RegistryKey* key = file.find(path);
        if (key == nullptr)
            continue;
        if (first == nullptr)
            first = key;
        // A key of another type there does not count as holding an account.
        try {
            if (!key->ReadString("1Name").empty())
                return key;
        } catch (const RegistryTypeError&) {
        }
    }
    return first;
}

bool HasVelmoraSettings(const RegistrySource& source, RegistryRoot root) {
    const RegistryKey* key = source.OpenKey(root);
    return key != nullptr && !key->ReadString("1Name").empty();
}

RegistrySource OpenRegistrySource(const std::filesystem::path& chosen) {
    RegistryFile file = ParseFile(chosen);
    if (file.kind != RegistryFile::Kind::WineHive)
        return RegistrySource::FromExport(std::move(file));

    const bool machineHive = chosen.filename() == kMachineHive;
    const std::filesystem::path other = chosen.parent_path() / (machineHive ? kUserHive : kMachineHive);
    std::optional<RegistryFile> otherFile;
    // A hive copied out of its prefix under another name stands alone.
    if ((machineHive || chosen.filename() == kUserHive) && std::filesystem::exists(other)) {
        otherFile = ParseFile(other);
        if (otherFile->kind != RegistryFile::Kind::WineHive)
            throw RegistryFormatError(other.string() + ": not a Wine registry hive like " + chosen.string());
    }
    if (machineHive)
        return RegistrySource::FromWineHives(std::move(otherFile), std::move(file));
    return RegistrySource::FromWineHives(std::move(file), std::move(otherFile));
}

std::string DefaultImportFolder() {
    std::error_code error;
    if (const char* prefix = std::getenv("WINEPREFIX");
        prefix != nullptr && *prefix != '\0' && std::filesystem::is_directory(prefix, error))
        return prefix;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    const std::filesystem::path wine = std::filesystem::path(home) / ".wine";
    if (std::filesystem::is_directory(wine, error))
        return wine.string();
    return home;
}

}  // namespace korvane
