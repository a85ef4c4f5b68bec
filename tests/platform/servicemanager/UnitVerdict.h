#pragma once

#include <filesystem>
#include <string>

namespace korvane::test {

// The real service manager's reading of a unit file (`systemd-analyze verify`), which loads it as the
// manager would, finds its program and reports every line it would ignore or refuse.
struct UnitVerdict {
    bool managerCouldRun = false;  // false: the tool could not set up a manager here at all
    bool accepted = false;         // loaded without a single complaint
    std::string complaints;        // what it said, for the failure message
};

UnitVerdict VerifyUnitFile(const std::filesystem::path& unit);

}  // namespace korvane::test
