#pragma once

#include <string>
#include <string_view>

#include "PasswordPrompter.h"

namespace korvane {

// Everything a session does to the world around it. The gateway binds it to the sockets; tests record it.
class SessionIo {
public:
    virtual ~SessionIo() = default;

    virtual void sendToClient(std::string_view bytes) = 0;
    virtual void sendToServer(std::string_view bytes) = 0;
    // Opens the connection to the real server. An earlier server connection of the session is dropped
    // without a report: its data would only disturb the new handshake.
    virtual void connectServer(const std::string& host, int port) = 0;
    // Ends the server connection once what was sent to it has gone out; its end is not reported back.
    virtual void closeServer() = 0;
    // Cuts the mail program's connection at once.
    virtual void abortClient() = 0;
    // Closes the mail program's connection once what was sent to it has gone out.
    virtual void closeClient() = 0;
    // The answer comes back through SessionCore::passwordEntered.
    virtual void askPassword(const PasswordRequest& request) = 0;
    // Stops the whole gateway: every session closes and listening ends until the next start.
    virtual void stopGateway() = 0;
    // The data log: `client` is true for the mail program's lines and the gateway's own, false for the
    // server's data.
    virtual void report(bool client, std::string_view text) = 0;
};

}  // namespace korvane
