#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "TempDir.h"

namespace korvane::test {

// The scriptable recording SMTP server (smtp-recorder.py, aiosmtpd) on 127.0.0.1:port. Its options are
// those of the script; see the script's head for what each does.
class SmtpRecorderServer {
public:
    struct Options {
        std::vector<std::string> refuse;  // "VERB[:MATCH]=REPLY"
        std::optional<int> dieAfter;
        std::optional<int> stallAfter;
        std::optional<std::string> authUser;
        std::string authPassword;
        std::string authMethods = "PLAIN,LOGIN,CRAM-MD5";
        bool authRequired = false;
    };

    struct Message {
        std::string content;  // exactly as received, dot-stuffing removed
        std::string helo;
        std::string mailFrom;
        std::vector<std::string> rcptTo;
        std::string authUser;  // empty without authentication
    };

    explicit SmtpRecorderServer(uint16_t port);
    SmtpRecorderServer(uint16_t port, Options options);

    std::vector<Message> Messages() const;
    std::vector<std::string> Commands() const;  // every command line received, AUTH without its arguments
    ServerProcess& process() { return process_; }

private:
    TempDir dir_;
    ServerProcess process_;
};

}  // namespace korvane::test
