#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "TempDir.h"

namespace korvane::test {

// postfix's smtp-sink on 127.0.0.1:port: takes every message and keeps nothing, unless `options` say
// otherwise (for example {"-r", "rcpt"} refuses RCPT TO, {"-Q", "data"} replies 421 and hangs up).
class SmtpSinkServer {
public:
    explicit SmtpSinkServer(uint16_t port, std::vector<std::string> options = {});
    ServerProcess& process() { return process_; }

private:
    TempDir dir_;
    ServerProcess process_;
};

}  // namespace korvane::test
