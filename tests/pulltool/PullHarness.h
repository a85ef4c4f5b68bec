#pragma once

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "Activity.h"
#include "Console.h"
#include "EventSink.h"
#include "FakeResolver.h"
#include "PullOptions.h"
#include "ScriptedMailServers.h"
#include "ScriptedPeer.h"

namespace korvane::oskelt::test {

struct RecordedEvent {
    EventType type;
    uint32_t id;
    std::vector<std::string> strings;
    bool operator==(const RecordedEvent&) const = default;
};

inline void PrintTo(const RecordedEvent& e, std::ostream* os) {
    *os << (e.type == EventType::Error ? "error " : "information ") << std::hex << std::showbase << e.id
        << std::dec;
    for (const std::string& s : e.strings)
        *os << " '" << s << "'";
}

class RecordingEvents : public EventSink {
public:
    void LogEvent(EventType type, uint32_t id, const std::vector<std::string>& strings) override {
        std::lock_guard lock(mutex_);
        events_.push_back({type, id, strings});
    }
    std::vector<RecordedEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<uint32_t> ids() const {
        std::vector<uint32_t> ids;
        for (const auto& e : events())
            ids.push_back(e.id);
        return ids;
    }

private:
    mutable std::mutex mutex_;
    std::vector<RecordedEvent> events_;
};

class RecordingActivity : public Activity {
public:
    void SetActivity(const char* stepText) override {
        std::lock_guard lock(mutex_);
        steps_.emplace_back(stepText);
    }
    std::vector<std::string> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
};

// One run of the dialogue against a scripted POP3 mailbox and a scripted SMTP server on loopback, found
// through the service names "pop3" and "smtp". Set up `mailbox`, `smtp` and `options`, then Run().
class PullHarness {
public:
    PullHarness() {
        options.popServer = "127.0.0.1";
        options.popUser = "anna";
        options.popPassword = "s3cret!pw";
        options.smtpServer = "127.0.0.1";
        options.eventFlags = kLogErrors | kLogInfo;
    }

    // No SMTP server listens: its connection is refused.
    void RefuseSmtp() { smtpRefused_ = true; }
    // The test scripts popPeer step by step itself instead of playing `mailbox`.
    korvane::test::ScriptedPeer& ScriptPop() {
        popScripted_ = true;
        return popPeer;
    }
    // The same for smtpPeer instead of `smtp`.
    korvane::test::ScriptedPeer& ScriptSmtp() {
        smtpScripted_ = true;
        return smtpPeer;
    }

    void Run(const std::string& localHostName = "testhost");

    // Output of the run.
    CapturingConsole console;
    RecordingEvents events;
    RecordingActivity activity;

    PullOptions options;
    Pop3Mailbox mailbox;
    SmtpServer smtp;
    std::string popGreeting = "+OK ready\r\n";
    std::string smtpGreeting = "220 test ready\r\n";
    bool smtpConnected = false;
    bool anyFailure = false;

    korvane::test::ScriptedPeer popPeer;
    korvane::test::ScriptedPeer smtpPeer;
    FakeResolver resolver;

private:
    bool smtpRefused_ = false;
    bool popScripted_ = false;
    bool smtpScripted_ = false;
};

// The POP3 commands of a run of the harness: its sign-on (USER, PASS, STAT), then `more`.
std::vector<std::string> SignOnAnd(std::vector<std::string> more);

// How many lines of a run's output are exactly "OK": one per delivered and deleted message.
int OkLines(const std::string& out);

// A message in POP3 wire form from header and body lines (each gets CR LF).
std::string WireMessage(const std::vector<std::string>& lines);

}  // namespace korvane::oskelt::test
