/*
 * Drives the user's systemd manager by running systemctl and loginctl as child processes through
 * RunCaptured, with the time limit from the options. Queries go through properties(), which asks
 * for named unit properties in one `show` run, and their text is mapped onto ServiceState.
 * Registration writes a unit file built by UnitFileText, reloads the manager and enables the unit,
 * and rolls back the file and any lingering it turned on when a later step fails. Removal first
 * reads the unit to learn whether lingering must be turned off, then disables, deletes and reloads
 * in that order.
 */
#include "SystemdUserBackend.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "AtomicFile.h"
#include "Lines.h"
#include "Trim.h"
#include "UnitFile.h"

namespace korvane {

namespace {

// What went wrong in the tool's own words, or in ours when it said nothing.
std::string FailureText(const CommandResult& result, const std::string& tool = "systemctl") {
    // Checked in order: a tool that never ran, then its own error output, then a negative exit
    // code, then the plain status; e.g. a run with no error text and exit code 5 gives "systemctl
    // ended with status 5".
    if (!result.ran)
        return tool + " could not be started";
    std::string text = TrimControls(result.errors);
    if (!text.empty())
        return text;
    if (result.exitCode < 0)
        return tool + " did not end in time";
    return tool + " ended with status " + std::to_string(result.exitCode);
}

// A unit that cannot be read records nothing: removing the service then leaves lingering as it is.
bool UnitRecordsLingering(const std::string& file) {
    try {
        // A missing file reads as empty text and so records nothing, as does a read that throws.
        return RecordsLingeringTurnedOn(ReadWholeFile(file).value_or(""));
    } catch (const std::system_error&) {
        return false;
    }
}

std::string OwnUser() {
    return std::to_string(::geteuid());
}

RegistrationResult Failed(std::string error) {
    return {RegistrationResult::Outcome::Failed, std::move(error), {}};
}

bool Succeeded(const CommandResult& result) {
    // A run that could not start, or that exited with any status but 0, counts as failure.
    return result.ran && result.exitCode == 0;
}

std::string Value(const std::map<std::string, std::string>& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
}

bool IsLoaded(const std::map<std::string, std::string>& values) {
    const std::string loadState = Value(values, "LoadState");
    // An absent property gives empty text and, like "not-found", means no unit is loaded; any
    // other value counts as loaded.
    return !loadState.empty() && loadState != "not-found";
}

std::optional<ServiceState> StateFrom(const std::map<std::string, std::string>& values) {
    return SystemdUserBackend::StateFromActiveState(Value(values, "ActiveState"),
                                                    Value(values, "StatusText"));
}

}  // namespace

SystemdUserBackend::SystemdUserBackend(Options options) : options_(std::move(options)) {
    // Resolved once at construction; when no folder can be found it stays empty and
    // registerService refuses.
    if (options_.unitFolder.empty())
        options_.unitFolder = UserUnitFolder();
}

std::optional<ServiceState> SystemdUserBackend::StateFromActiveState(const std::string& activeState,
                                                                     const std::string& statusText) {
    // Checked before the plain "active" case, since a paused service is still active to systemd;
    // e.g. ("active", "Paused") gives Paused and ("active", "") gives Running.
    if (activeState == "active" && statusText == kPausedStatusText)
        return ServiceState::Paused;
    if (activeState == "active" || activeState == "reloading")
        return ServiceState::Running;
    if (activeState == "activating")
        return ServiceState::StartPending;
    if (activeState == "deactivating")
        return ServiceState::StopPending;
    if (activeState == "inactive" || activeState == "failed")
        return ServiceState::Stopped;
    // Any other ActiveState yields no state, which ServiceManager::ServiceRunning reads as not
    // running.
    return std::nullopt;
}

CommandResult SystemdUserBackend::systemctl(const std::vector<std::string>& arguments) const {
    // Every run targets the per-user manager, e.g. {"show", "--property=Version"} runs `systemctl
    // --user show --property=Version`.
    std::vector<std::string> argv{options_.systemctl, "--user"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunCaptured(argv, options_.limit);
}

CommandResult SystemdUserBackend::loginctl(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{options_.loginctl};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunCaptured(argv, options_.limit);
}

SystemdUserBackend::Lingering SystemdUserBackend::turnLingeringOn() const {
    // Asks for the current setting first, so a user who already lingered is left as found and
    // nothing is recorded for removal to undo.
    const CommandResult shown = loginctl({"show-user", OwnUser(), "--property=Linger", "--value"});
    const bool known = Succeeded(shown);
    // Trimmed so that a trailing line break does not defeat the comparison with "yes".
    if (known && TrimControls(shown.output) == "yes")
        return {};
    const CommandResult turned = loginctl({"enable-linger", OwnUser()});
    // A failure here does not stop the registration: it only becomes the note handed back with a
    // Done result.
    if (!Succeeded(turned)) {
        return {false, "Lingering could not be enabled (" + FailureText(turned, "loginctl") +
                           "): the service runs only while the user is logged in."};
    }
    // Where it cannot tell how it was, removing the service leaves it on.
    return {known, {}};
}

std::string SystemdUserBackend::turnLingeringOff() const {
    const CommandResult turned = loginctl({"disable-linger", OwnUser()});
    if (Succeeded(turned))
        return {};
    // Returned as text rather than as a failed result; registerService discards it, and
    // deleteService passes it on as the note.
    return "Lingering, which the installation enabled, could not be disabled (" +
           FailureText(turned, "loginctl") + ").";
}

bool SystemdUserBackend::succeeds(const std::vector<std::string>& arguments) const {
    return Succeeded(systemctl(arguments));
}

std::optional<std::map<std::string, std::string>> SystemdUserBackend::properties(
    const std::string& service, const std::string& names) const {
    // One `show` run with a comma-separated list, e.g. "ActiveState,StatusText", answers all the
    // names at once as Name=value lines.
    const CommandResult result = systemctl({"show", "--property=" + names, UnitFileName(service)});
    if (!Succeeded(result))
        return std::nullopt;
    std::map<std::string, std::string> values;
    for (const std::string_view line : SplitLines(result.output)) {
        const auto equals = line.find('=');
        // Split at the first '=' so a value that itself holds '=' stays whole; lines without one
        // are skipped.
        if (equals != std::string_view::npos)
            values[std::string(line.substr(0, equals))] = TrimControls(std::string(line.substr(equals + 1)));
    }
    return values;
}

std::string SystemdUserBackend::unitFile(const std::string& service) const {
    return options_.unitFolder + "/" + UnitFileName(service);
}

bool SystemdUserBackend::connect() {
    return succeeds({"show", "--property=Version"});
}

bool SystemdUserBackend::exists(const std::string& service) {
    const auto values = properties(service, "LoadState");
    return values && IsLoaded(*values);
}

bool SystemdUserBackend::start(const std::string& service) {
    // The manager takes the start of an active service as done, also of a paused one that runs nothing;
    // a manager with a paused state of its own refuses it, and so does this one.
    if (state(service) == ServiceState::Paused)
        return false;
    // With --no-block, success means only that the manager accepted the start job, not that the
    // service is running yet.
    return succeeds({"start", "--no-block", UnitFileName(service)});
}

bool SystemdUserBackend::stop(const std::string& service) {
    return succeeds({"stop", "--no-block", UnitFileName(service)});
}

std::optional<ServiceState> SystemdUserBackend::state(const std::string& service) {
    const auto values = properties(service, "ActiveState,StatusText");
    if (!values)
        return std::nullopt;
    return StateFrom(*values);
}

std::optional<ServiceStatus> SystemdUserBackend::status(const std::string& service) {
    // A unit that is not loaded is reported as not installed and gets no state; a failed systemctl
    // run gives nothing at all.
    const auto values = properties(service, "LoadState,ActiveState,StatusText");
    if (!values)
        return std::nullopt;
    ServiceStatus status;
    status.installed = IsLoaded(*values);
    if (status.installed)
        status.state = StateFrom(*values);
    return status;
}

std::optional<RegistrationResult> SystemdUserBackend::unreachable() const {
    const CommandResult result = systemctl({"show", "--property=Version"});
    if (Succeeded(result))
        return std::nullopt;
    return RegistrationResult{RegistrationResult::Outcome::ManagerUnreachable, FailureText(result), {}};
}

RegistrationResult SystemdUserBackend::registerService(const ServiceDefinition& definition) {
    // Checked first, so an unreachable manager is reported as such rather than as a failed file or
    // command.
    if (auto down = unreachable())
        return *down;
    if (options_.unitFolder.empty())
        return Failed("no folder for the user's services: HOME is not set");
    std::string problem;
    // Validates the program path before anything touches the disk or lingering; the text built
    // here is discarded.
    if (!UnitFileText(definition, problem))
        return Failed(problem);
    const std::string file = unitFile(definition.name);
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link at the unit's path counts as
    // an existing installation.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return Failed("the service is installed already: " + file);
    std::filesystem::create_directories(options_.unitFolder, error);
    if (error)
        return Failed(options_.unitFolder + ": " + error.message());
    // First, so that the unit can say whether removing the service must turn it off again.
    const Lingering lingering = turnLingeringOn();
    // Built again now that it is known whether to embed the lingering record; the dereference
    // holds because the same definition passed the check above.
    const std::string text = *UnitFileText(definition, problem, lingering.turnedOnHere);
    // Turns lingering off only when this call turned it on, so a user who lingered before keeps it
    // on every rollback path.
    const auto undoLingering = [&] {
        if (lingering.turnedOnHere)
            turnLingeringOff();
    };
    try {
        ReplaceFileAtomically(file, text, 0644);
    } catch (const std::system_error& e) {
        undoLingering();
        return Failed(file + ": " + e.what());
    }
    const std::string unit = UnitFileName(definition.name);
    // The manager must reload before it knows the new unit, and enable runs only after a
    // successful reload; result holds whichever step failed.
    CommandResult result = systemctl({"daemon-reload"});
    if (Succeeded(result))
        result = systemctl({"enable", "--quiet", unit});
    if (Succeeded(result))
        return {RegistrationResult::Outcome::Done, {}, lingering.note};
    // Half a registration would leave a service that the user never asked for.
    std::filesystem::remove(file, error);
    systemctl({"daemon-reload"});
    undoLingering();
    return Failed(FailureText(result));
}

RegistrationResult SystemdUserBackend::deleteService(const std::string& service) {
    if (auto down = unreachable())
        return *down;
    const std::string file = unitFile(service);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return Failed("the service is not installed: " + file);
    // Read before the file is removed, because afterwards the record of who turned lingering on is
    // gone.
    const bool lingeringTurnedOnByInstall = UnitRecordsLingering(file);
    // Disabled first, so a failure leaves both the unit file and the manager's view unchanged.
    CommandResult result = systemctl({"disable", "--quiet", UnitFileName(service)});
    if (!Succeeded(result))
        return Failed(FailureText(result));
    if (!std::filesystem::remove(file, error))
        return Failed(file + ": " + error.message());
    result = systemctl({"daemon-reload"});
    if (!Succeeded(result))
        return Failed(FailureText(result));
    // Lingering is turned off only after every other step succeeded; a failure there comes back as
    // the note of a Done result.
    return {RegistrationResult::Outcome::Done,
            {},
            lingeringTurnedOnByInstall ? turnLingeringOff() : std::string()};
}

}  // namespace korvane
