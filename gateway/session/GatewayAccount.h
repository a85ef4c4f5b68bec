#pragma once

#include <string>

#include "SharedTypes.h"

namespace korvane {

// One gateway account's data as the user set it. A session works with a copy taken when it is admitted,
// so a change takes effect at the next session.
struct GatewayAccount {
    std::string Name;            // the account's identifier, shown in the password prompt
    std::string Server;          // host name or dotted address of the real SMTP server
    std::string Username;        // account name used in AUTH
    std::string Password;        // the stored password, in clear text in memory only
    bool Active = false;         // switched on; the gateway itself never reads it
    bool UseEHLO = false;        // send "EHLO" where the mail program greeted with "HELO"
    bool EnterPassword = false;  // ask for the password at every session instead of using Password
    int Port = 25;               // port of the real server
    int LocalPort = 0;           // port the gateway listens on
    TLoginType Login = TLoginType::lPlain;
};

}  // namespace korvane
