/*
 * Turns four blocked signals into control requests by waiting for them synchronously on the
 * calling thread.
 */
#include "SignalControlSource.h"

#include <initializer_list>

namespace korvane::svc {

SignalControlSource::SignalControlSource() {
    sigemptyset(&signals_);
    for (const int signal : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2})
        sigaddset(&signals_, signal);
    // The mask covers only the calling thread and threads it creates later, so any earlier thread
    // could still take these signals by default.
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

ControlRequest SignalControlSource::next() {
    for (;;) {
        const int signal = sigwaitinfo(&signals_, nullptr);
        switch (signal) {
            case SIGUSR1:
                return ControlRequest::Pause;
            case SIGUSR2:
                return ControlRequest::Continue;
            case SIGTERM:
            case SIGINT:
                return ControlRequest::Stop;
            // Any other return, such as -1 after an interruption, waits again instead of yielding
            // a request.
            default:
                break;  // interrupted: wait again
        }
    }
}

}  // namespace korvane::svc
