#include "UnitVerdict.h"

#include <chrono>
#include <stdexcept>

#include "CapturedCommand.h"

namespace korvane::test {

UnitVerdict VerifyUnitFile(const std::filesystem::path& unit) {
    const CommandResult run =
        RunCaptured({"systemd-analyze", "verify", unit.string()}, std::chrono::minutes(2));
    // The project's scripts install it with the test peers; a missing tool is a broken machine.
    if (!run.ran)
        throw std::runtime_error("systemd-analyze is missing: scripts/install-packages.sh test installs it");
    UnitVerdict verdict;
    verdict.complaints = run.errors + run.output;
    // Without the means to build a manager (no runtime folder, no /proc) it says so and reads nothing.
    verdict.managerCouldRun = run.errors.find("Failed to initialize manager") == std::string::npos;
    // It exits 0 even for lines it ignores, so the verdict is its silence.
    verdict.accepted = run.exitCode == 0 && verdict.complaints.empty();
    return verdict;
}

}  // namespace korvane::test
