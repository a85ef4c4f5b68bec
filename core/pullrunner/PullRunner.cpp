#include "PullRunner.h"

#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "Proc.h"
#include "ProgramNames.h"
#include "RunFolder.h"
#include "RunOutput.h"

namespace korvane {

namespace {

// The status of a run in which the tool did not run to its end by itself.
constexpr int kNotRun = 1;

}  // namespace

std::string PullRunner::RunFolderParent() {
    return RunFolder::DefaultParent();
}

PullRunner::PullRunner(std::string_view executable, std::string workingFolder, Dialogs& dialogs,
                       std::string tempParent)
    : executable_(executable),
      workingFolder_(std::move(workingFolder)),
      dialogs_(dialogs),
      tempParent_(std::move(tempParent)) {
    RunFolder::RemoveAbandoned(tempParent_);
}

PullToolRun PullRunner::runOskelt(const PullToolInvocation& invocation) {
    if (executable_.empty())
        throw std::runtime_error("Korvane carries no pull tool");
    const PullToolRun notRun{{}, kNotRun};
    // Where the tool cannot be written, nothing is started and the run gives no output, without a word.
    std::optional<RunFolder> folder;
    try {
        folder.emplace(tempParent_);
    } catch (const std::system_error&) {
        return notRun;
    }
    if (!folder->create(names::kOskelt, executable_, 0700))
        return notRun;

    const std::string capture = folder->file(names::kCaptureFile);
    const bool captured = folder->create(names::kCaptureFile, {}, 0600);

    ProcessRequest request;
    request.program = folder->file(names::kOskelt);
    request.arguments = invocation.arguments;
    // Always set: an empty value is no password, so one inherited from Korvane's own environment never
    // takes the place of a password on the command line.
    request.addedEnvironment[names::kOskeltPasswordVariable] = invocation.password.value_or("");
    request.workingFolder = workingFolder_;
    request.standardOutputFile = captured ? capture : std::string();
    request.idlePriority = true;
    int waitStatus = 0;
    try {
        waitStatus = RunAndWait(request);
    } catch (const std::system_error& e) {
        dialogs_.messageBox(BoxKind::Error, e.code().message(), {BoxButton::Ok}, BoxButton::Ok,
                            "RunCaptured Error");
        return notRun;
    }

    std::ifstream in(capture, std::ios::binary);
    if (!captured || !in)
        throw std::runtime_error("cannot read the pull tool's output " + capture);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // As a shell tells how a program ended.
    const int exitStatus = WIFEXITED(waitStatus)     ? WEXITSTATUS(waitStatus)
                           : WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus)
                                                     : kNotRun;
    return {JoinRunOutput(CaptureLines(bytes)), exitStatus};
}

}  // namespace korvane
