#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Maildir.h"
#include "Patience.h"
#include "ServerProcess.h"
#include "TempDir.h"

namespace korvane::test {

// A private postfix instance on 127.0.0.1:port that takes mail for name@domain of each given mailbox into
// its own maildir and refuses every other recipient; Debian's defaults otherwise (a bare LF ends a line),
// except where `settings` ("name=value" of main.cf, "smtpd_timeout=2s" say) replace them. Needs root.
class PostfixServer {
public:
    PostfixServer(uint16_t port, std::string domain, std::vector<std::string> mailboxes,
                  std::vector<std::string> settings = {});

    // The maildir of one mailbox; delivery follows acceptance by a moment, see WaitForCount.
    Maildir Mailbox(const std::string& name) const;
    // Waits until the mailbox holds at least `count` messages; false when the time ran out.
    bool WaitForCount(const std::string& name, std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::minutes(3)) const;
    // Waits until every message that postfix has accepted so far has left its queue, delivered or
    // refused for good; false when the time ran out. It answers a client's end of data only once the
    // message is queued, so after a client's last transaction the mailboxes then hold all it sent.
    bool WaitUntilQueueEmpty(std::chrono::milliseconds limit = std::chrono::minutes(3)) const;
    // Waits until postfix's log holds `text` (what it logs as it ends a session, say); false when the time
    // ran out.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds limit = kPatience) const;
    ServerProcess& process() { return process_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    ServerProcess process_;
};

}  // namespace korvane::test
