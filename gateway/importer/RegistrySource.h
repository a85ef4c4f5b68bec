#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RegistryFile.h"

namespace korvane {

enum class RegistryRoot { CurrentUser, LocalMachine };

// Whether `path` names the other product's key "Software\Ostrakin Software\Velmora" in any of the
// spellings that the sources look for (with or without a root, under Wow6432Node).
bool IsVelmoraKeyPath(std::string_view path);

// The other gateway product's settings where its Windows registry held them, taken from a regedit export
// (both roots in one file) or from the hives of a Wine prefix (user.reg for the current user, system.reg
// for the machine).
class RegistrySource {
public:
    static RegistrySource FromExport(RegistryFile file);
    static RegistrySource FromWineHives(std::optional<RegistryFile> user, std::optional<RegistryFile> system);

    // The product's key below `root`, or nothing when there is none. For the machine the key is also
    // looked for under Software\Wow6432Node, where 64-bit Windows keeps the machine settings of 32-bit
    // programs: the first spelling whose key holds an account wins, else the first whose key exists.
    const RegistryKey* OpenKey(RegistryRoot root) const;

private:
    struct Root {
        std::optional<std::size_t> file;
        std::vector<std::string> paths;
    };

    std::vector<RegistryFile> files_;
    std::array<Root, 2> roots_;
};

// The root holds the product's key with a first account: its value "1Name" is not empty.
bool HasVelmoraSettings(const RegistrySource& source, RegistryRoot root);

// Opens the file the user chose: a regedit export, or a Wine hive, and then the other hive of the same
// folder as well (user.reg beside system.reg). Throws RegistryFormatError or std::runtime_error whose
// message names the file.
RegistrySource OpenRegistrySource(const std::filesystem::path& chosen);

// Where the choice of that file starts: the Wine prefix ($WINEPREFIX, else ~/.wine) when there is one,
// else the home folder.
std::string DefaultImportFolder();

}  // namespace korvane
