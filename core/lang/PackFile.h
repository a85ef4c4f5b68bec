#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Pack names were made on a system that ignores letter case in file names: the settings file may say
// "english.dll" for a file named "English.dll". Compares two names the way that system does, character
// by character after Unicode simple lower-casing.
bool SamePackName(std::string_view a, std::string_view b);

// The file that pack `name` names in `folder`: the regular file of exactly that name if there is one,
// otherwise the one whose name differs only in letter case (the first in name order if several do).
// A pack lies directly in the folder, so a name with a folder part, "." or ".." names nothing; so does
// the empty name, and so does a folder.
std::optional<std::filesystem::path> ResolvePackFile(const std::filesystem::path& folder,
                                                     std::string_view name);

}  // namespace korvane
