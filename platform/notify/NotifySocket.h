#pragma once

#include <optional>
#include <string>

#include "ServiceNotifier.h"

namespace korvane {

// The service manager's notification socket: each report is one datagram to the Unix socket that the
// manager names in $NOTIFY_SOCKET, a file path or, after "@", a name in the abstract namespace. The
// manager learns the sender from the kernel, so nothing else goes with the text.
class NotifySocket final : public ServiceNotifier {
public:
    // Takes the manager's socket from $NOTIFY_SOCKET and removes the variable, so that the programs
    // the service starts cannot speak for it. Call it before any other thread exists. Without the
    // variable (or with an address that is neither a path nor "@name") every report is dropped.
    static NotifySocket FromEnvironment();

    explicit NotifySocket(std::string address) : address_(std::move(address)) {}

    void notify(const std::string& state) override;
    // Sends one report; false when there is no socket to send to or the send failed.
    bool send(const std::string& state) const;

private:
    std::string address_;
};

}  // namespace korvane
