/*
 * Starts the POP3 server script with the private folder, port and account, and returns only once
 * the port accepts connections; mailbox_ uses dir_, which the member order builds first.
 */
#include "DovecotPop3Server.h"

namespace korvane::test {

DovecotPop3Server::DovecotPop3Server(uint16_t port, std::string user, std::string password)
    : mailbox_(dir_ / ("mail/" + user)) {
    process_.Start({kSystemPython, ServerScript("dovecot-pop3.py").string(), "--dir", dir_.path().string(),
                    "--port", std::to_string(port), "--user", user, "--password", password},
                   dir_ / "launch.log");
    process_.WaitForPort(port);
}

}  // namespace korvane::test
