#include "ServiceDispatcher.h"

#include <string>

#include "ServiceState.h"

namespace korvane::svc {

void RunService(ServiceEvents& events, ControlSource& controls, ServiceNotifier& manager) {
    events.ServiceStart();
    // The control source holds the requests from its construction on, so from here a stop request is
    // a request, never a kill.
    manager.notify("READY=1");
    bool paused = false;
    for (;;) {
        switch (controls.next()) {
            case ControlRequest::Stop:
                manager.notify("STOPPING=1");
                events.ServiceStop();
                return;
            case ControlRequest::Pause:
                if (!paused) {
                    events.ServicePause();
                    // The manager knows no paused state: the service says it in its status.
                    manager.notify(std::string("STATUS=") + kPausedStatusText);
                    paused = true;
                }
                break;
            case ControlRequest::Continue:
                if (paused) {
                    manager.notify("STATUS=");
                    events.ServiceContinue();
                    paused = false;
                }
                break;
        }
    }
}

}  // namespace korvane::svc
