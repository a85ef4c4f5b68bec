#pragma once

namespace korvane::test {

// A listening TCP socket on 127.0.0.1 at a free port, driven with plain system calls (from any thread).
class LoopbackListener {
public:
    // `receiveBuffer`, when not 0, is the system's receive buffer of every accepted connection.
    explicit LoopbackListener(int backlog, int receiveBuffer = 0);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    // The next connection's descriptor; -1 once the listener is shut down.
    int accept() const;
    // A thread waiting in accept() gives up.
    void shutdown();

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace korvane::test
