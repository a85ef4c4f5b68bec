#include "SmtpSinkServer.h"

#include <unistd.h>

namespace korvane::test {

SmtpSinkServer::SmtpSinkServer(uint16_t port, std::vector<std::string> options) {
    std::vector<std::string> argv = {"/usr/sbin/smtp-sink"};
    // As root it insists on dropping to another user once it listens.
    if (::geteuid() == 0)
        argv.insert(argv.end(), {"-u", "nobody"});
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"127.0.0.1:" + std::to_string(port), "256"});
    process_.Start(argv, dir_ / "smtp-sink.log");
    process_.WaitForPort(port);
}

}  // namespace korvane::test
