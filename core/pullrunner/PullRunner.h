#pragma once

#include <string>
#include <string_view>

#include "Dialogs.h"
#include "PullToolRunner.h"

namespace korvane {

// Runs the pull tool that Korvane carries: writes it into a private run folder, starts it at idle
// priority with its standard output captured there, waits for it, and returns its lines and its exit status.
// Standard error does not reach Korvane, nor does the status reach its log. Made once per Korvane, it first
// removes the run folders that earlier, killed Korvanes of this user left behind.
class PullRunner final : public PullToolRunner {
public:
    // `executable`: the pull tool's complete file; `workingFolder`: Korvane's own folder.
    PullRunner(std::string_view executable, std::string workingFolder, Dialogs& dialogs,
               std::string tempParent = RunFolderParent());

    // Throws when Korvane carries no pull tool or when the capture cannot be read back; a failed start
    // is shown in a box and gives an empty output; a temporary folder that takes no run folder gives an
    // empty output and nothing else. Both of those end with status 1.
    PullToolRun runOskelt(const PullToolInvocation& invocation) override;

    static std::string RunFolderParent();

private:
    std::string_view executable_;
    std::string workingFolder_;
    Dialogs& dialogs_;
    std::string tempParent_;
};

}  // namespace korvane
