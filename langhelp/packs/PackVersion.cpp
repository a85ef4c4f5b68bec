/*
 * Reads a PE file's version resource into a PackVersion: the description and product come from the
 * string table of the first listed translation, and the version from the fixed file version. The
 * path-taking helpers open the file themselves and return empty text on any failure.
 * GetProgramVersion comes from the build's macro rather than from a resource.
 */
#include "PackVersion.h"

#include "VersionInfo.h"

namespace korvane {

std::optional<PackVersion> ReadPackVersion(const PeResourceFile& file) {
    const auto block = file.find(kRtVersion, 1);
    if (!block)
        return std::nullopt;
    const auto info = VersionInfo::parse(*block);
    if (!info)
        return std::nullopt;
    PackVersion pack;
    // With no translation listed, description and product stay empty, so such a file never matches
    // a product name.
    if (!info->translations().empty()) {
        const std::string table = VersionInfo::tableName(info->translations().front());
        pack.description = info->stringValue(table, "FileDescription").value_or("");
        pack.product = info->stringValue(table, "ProductName").value_or("");
    }
    if (info->fixedFileVersion())
        pack.version = VersionText(*info->fixedFileVersion());
    return pack;
}

std::string GetDescriptionAndProduct(const std::filesystem::path& file) {
    const auto pe = PeResourceFile::open(file);
    if (!pe)
        return {};
    const auto version = ReadPackVersion(*pe);
    // For a pack named "Deutsch" of product "Korvane" this gives "Deutsch;Korvane".
    return version ? version->description + ";" + version->product : std::string();
}

std::string GetFileVersionText(const std::filesystem::path& file) {
    const auto pe = PeResourceFile::open(file);
    if (!pe)
        return {};
    const auto version = ReadPackVersion(*pe);
    return version && version->version ? *version->version : std::string();
}

std::string GetProgramVersion() {
    return KORVANE_PROGRAM_VERSION;
}

}  // namespace korvane
