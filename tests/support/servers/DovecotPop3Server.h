#pragma once

#include <cstdint>
#include <string>

#include "Maildir.h"
#include "ServerProcess.h"
#include "TempDir.h"

namespace korvane::test {

// dovecot as a POP3 server on 127.0.0.1:port with one account and its maildir, all in a private folder.
// On RETR it turns bare LF into CR LF and dot-stuffs, but passes a bare CR on; deletions take effect only
// at QUIT, as POP3 says.
class DovecotPop3Server {
public:
    DovecotPop3Server(uint16_t port, std::string user, std::string password);

    Maildir& mailbox() { return mailbox_; }
    const TempDir& dir() const { return dir_; }
    ServerProcess& process() { return process_; }

private:
    TempDir dir_;
    Maildir mailbox_;
    ServerProcess process_;
};

}  // namespace korvane::test
