#include "PullHarness.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Dialogue.h"
#include "Reporter.h"
#include "RunContext.h"

namespace korvane::oskelt::test {

uint16_t ClosedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string WireMessage(const std::vector<std::string>& lines) {
    std::string wire;
    for (const std::string& line : lines)
        wire += line + "\r\n";
    return wire;
}

void PullHarness::Run(const std::string& localHostName) {
    mailbox.Attach(popPeer, popGreeting);
    popPeer.start();
    resolver.Service("pop3", popPeer.port());
    if (smtpRefused_) {
        resolver.Service("smtp", ClosedLoopbackPort());
    } else {
        smtp.Attach(smtpPeer, smtpGreeting);
        smtpPeer.start();
        resolver.Service("smtp", smtpPeer.port());
    }

    Reporter reporter(console, events, options.eventFlags);
    RunContext run{options, console, reporter, activity, {}, {}};
    RunDialogue(localHostName, resolver, run);
    anyFailure = reporter.anyFailure();

    // Both connections are closed now, so the peers finish at once.
    popPeer.waitDone(std::chrono::seconds(5));
    smtpConnected = !smtpRefused_ && smtpPeer.acceptedConnections() > 0;
    if (smtpConnected)
        smtpPeer.waitDone(std::chrono::seconds(5));
}

}  // namespace korvane::oskelt::test
