#pragma once

#include <QTcpSocket>

namespace korvane::test {

// A loopback listener whose queue of connections is full: the system answers no further connection to it,
// so connecting waits for the system's own retries, minutes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    QTcpSocket filler_;  // takes the one place of the queue
};

}  // namespace korvane::test
