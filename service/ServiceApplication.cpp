/*
 * Decides from the switches whether this run installs, uninstalls or serves, and turns each
 * outcome into an exit status and a message. Install and uninstall go through the backend and
 * Report. A service run is refused unless the service manager started the program; only then is
 * the control source built and the module handed to RunService.
 */
#include "ServiceApplication.h"

#include "ProgramNames.h"
#include "ServiceDispatcher.h"
#include "ServiceSwitches.h"

namespace korvane::svc {

namespace {

// The framework's own messages: the user sees them after installing or removing from the main program.
constexpr const char* kInstalled = "Service erfolgreich installiert";
constexpr const char* kUninstalled = "Service erfolgreich deinstalliert";
// Both failure texts start with a space because Report puts them right after the quoted display
// name.
constexpr const char* kNotInstalled = " konnte nicht installiert werden; Fehler: ";
constexpr const char* kNotUninstalled = " konnte nicht deinstalliert werden; Fehler: ";

// Done returns 0 and both other outcomes return 1. ManagerUnreachable prints the backend's error
// alone, and Failed wraps it as: Service "name" failure "error".
int Report(const RegistrationResult& result, bool silent, const char* success, const char* failure,
           const ApplicationContext& context) {
    switch (result.outcome) {
        case RegistrationResult::Outcome::Done:
            if (!silent)
                *context.out << success << std::endl;
            // Something that could not be done with it is a failure, which even a silent run reports.
            if (!result.note.empty())
                *context.err << result.note << std::endl;
            return 0;
        case RegistrationResult::Outcome::ManagerUnreachable:
            *context.err << result.error << std::endl;
            return 1;
        case RegistrationResult::Outcome::Failed:
            *context.err << "Service \"" << names::kServiceDisplayName << "\"" << failure << "\""
                         << result.error << "\"" << std::endl;
            return 1;
    }
    // Reached only for an outcome outside the named values, which counts as a failure.
    return 1;
}

}  // namespace

int RunServiceApplication(const ApplicationContext& context, TKorvaneSVC& module, ServiceBackend& backend,
                          const std::function<std::unique_ptr<ControlSource>()>& controls) {
    const ServiceSwitches switches = ParseSwitches(context.arguments);
    switch (RunFor(switches)) {
        case ServiceRun::Install: {
            // Set before registering, so this process, which ends soon after, sends no "stop" from
            // its destructor and does not launch the main program.
            module.ServiceBeforeInstall();
            const RegistrationResult result = backend.registerService(
                {names::kServiceName, names::kServiceDisplayName, context.ownProgram});
            // The service is started only after a successful registration.
            if (result.outcome == RegistrationResult::Outcome::Done)
                module.ServiceAfterInstall();
            return Report(result, switches.silent, kInstalled, kNotInstalled, context);
        }
        case ServiceRun::Uninstall:
            return Report(backend.deleteService(names::kServiceName), switches.silent, kUninstalled,
                          kNotUninstalled, context);
        case ServiceRun::AsService:
            break;
    }
    // Checked only after the switches, so installing and uninstalling work from an ordinary shell.
    if (!context.startedByServiceManager) {
        *context.err
            << names::kKorvaneSvc
            << ": not started by the service manager; start the service with: systemctl --user start "
            << names::kServiceName << ".service" << std::endl;
        return 1;
    }
    const std::unique_ptr<ControlSource> source = controls();
    // The context's manager must be set for a service run; RunService returns only after a stop
    // request, which makes the status 0.
    RunService(module, *source, *context.manager);
    return 0;
}

}  // namespace korvane::svc
