#include "ServiceDispatcher.h"

namespace korvane::svc {

void RunService(ServiceEvents& events, ControlSource& controls) {
    events.ServiceStart();
    bool paused = false;
    for (;;) {
        switch (controls.next()) {
            case ControlRequest::Stop:
                events.ServiceStop();
                return;
            case ControlRequest::Pause:
                if (!paused) {
                    events.ServicePause();
                    paused = true;
                }
                break;
            case ControlRequest::Continue:
                if (paused) {
                    events.ServiceContinue();
                    paused = false;
                }
                break;
        }
    }
}

}  // namespace korvane::svc
