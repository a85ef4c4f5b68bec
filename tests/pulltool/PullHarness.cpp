/*
 * Builds the expected POP3 commands, counts "OK" lines and forms wire messages for the tests, and
 * runs one harness pass. Run attaches the mailbox and SMTP plays unless a test scripted the peers
 * itself, starts them, and points the resolver's "pop3" and "smtp" names at their ports. It then
 * runs the dialogue once and waits for each peer that took part.
 */
#include "PullHarness.h"

#include <sstream>

#include "Dialogue.h"
#include "Reporter.h"
#include "RunContext.h"
#include "ServerProcess.h"

namespace korvane::oskelt::test {

std::vector<std::string> SignOnAnd(std::vector<std::string> more) {
    // These match the user and password the PullHarness constructor puts in options.
    std::vector<std::string> commands = {"USER anna", "PASS s3cret!pw", "STAT"};
    commands.insert(commands.end(), more.begin(), more.end());
    return commands;
}

int OkLines(const std::string& out) {
    std::istringstream in(out);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line == "OK";
    return n;
}

std::string WireMessage(const std::vector<std::string>& lines) {
    std::string wire;
    for (const std::string& line : lines)
        wire += line + "\r\n";
    return wire;
}

void PullHarness::Run(const std::string& localHostName) {
    if (!popScripted_)
        mailbox.Attach(popPeer, popGreeting);
    popPeer.start();
    resolver.Service("pop3", popPeer.port());
    if (smtpRefused_) {
        // Nothing listens on this free port, so the SMTP connection is refused.
        resolver.Service("smtp", korvane::test::FreeLoopbackPort());
    } else {
        if (!smtpScripted_)
            smtp.Attach(smtpPeer, smtpGreeting);
        smtpPeer.start();
        resolver.Service("smtp", smtpPeer.port());
    }

    Reporter reporter(console, events, options.eventFlags);
    RunContext run{options, console, reporter, activity, {}, {}};
    RunDialogue(localHostName, resolver, run);
    anyFailure = reporter.anyFailure();

    // Both connections are closed now, so the peers finish at once.
    popPeer.waitDone();
    // The SMTP peer's session is awaited only when the tool actually connected to it.
    smtpConnected = !smtpRefused_ && smtpPeer.acceptedConnections() > 0;
    if (smtpConnected)
        smtpPeer.waitDone();
}

}  // namespace korvane::oskelt::test
