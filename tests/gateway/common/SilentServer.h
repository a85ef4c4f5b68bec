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

// A connection to a silent server left to the system, begun when made. The system gives up on it only after
// its retries; a connection to the same server begun later that has ended while this one still waits was
// ended by a bound of the program's own, however slowly the machine ran meanwhile.
class SystemConnectAttempt {
public:
    explicit SystemConnectAttempt(int port);
    ~SystemConnectAttempt();
    SystemConnectAttempt(const SystemConnectAttempt&) = delete;
    SystemConnectAttempt& operator=(const SystemConnectAttempt&) = delete;

    // The system has not decided yet whether the connection is made.
    bool waiting() const;

private:
    int fd_;
};

}  // namespace korvane::test
