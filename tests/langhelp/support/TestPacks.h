#pragma once

#include <filesystem>
#include <string>

namespace korvane::test {

// Path of a built test pack ("english", "outdated", ...; see tests/platform/pe/langpacks).
std::filesystem::path BuiltPack(const std::string& name);

// The bytes of a built test pack.
std::string BuiltPackBytes(const std::string& name);

// Copies built pack `name` into `folder` as `fileName`.
void InstallPack(const std::filesystem::path& folder, const std::string& name, const std::string& fileName);

}  // namespace korvane::test
