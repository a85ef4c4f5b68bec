#pragma once

#include <QTcpSocket>

#include "LoopbackListener.h"

namespace korvane::test {

// A loopback listener whose queue of connections is full: the system answers no further connection to it,
// so connecting waits for the system's own retries, minutes.
class SilentServer {
public:
    SilentServer();

    int port() const { return listener_.port(); }

private:
    LoopbackListener listener_{0};
    QTcpSocket filler_;  // takes the one place of the queue
};

}  // namespace korvane::test
