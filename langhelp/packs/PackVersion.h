#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "PeResourceFile.h"

namespace korvane {

// What a file's version information says about it as a language pack.
struct PackVersion {
    std::string description;             // FileDescription of the first translation: the language's name
    std::string product;                 // ProductName of the first translation
    std::optional<std::string> version;  // the fixed file version as "a.b.c.d"
};

// Nothing when the file carries no readable version information. Texts that the first translation's
// table lacks, or a missing translation table, read as empty.
std::optional<PackVersion> ReadPackVersion(const PeResourceFile& file);

// The description and the product name joined by ";", or the empty text when `file` is no PE file or has
// no version information.
std::string GetDescriptionAndProduct(const std::filesystem::path& file);

// The version text of the file's fixed file version; empty when it has none.
std::string GetFileVersionText(const std::filesystem::path& file);

// Korvane's own version information, which its executable does not carry as a resource.
struct OwnVersionInfo {
    static constexpr const char* kProductName = "Korvane";
    static constexpr const char* kFileDescription = "Korvane";
};

// The version text of the running program.
std::string GetProgramVersion();

}  // namespace korvane
