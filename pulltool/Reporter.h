#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Console.h"
#include "EventSink.h"

namespace korvane::oskelt {

// Reports a failure the one way the tool knows: its fixed text on standard error and, when /le asked
// for it, the matching event. Also remembers that something failed, for the exit status.
class Reporter {
public:
    Reporter(Console& console, EventSink& events, unsigned eventFlags)
        : console_(console), events_(events), eventFlags_(eventFlags) {}

    void Failure(std::string_view errorText, uint32_t eventId, const std::vector<std::string>& strings);
    // The information event of a delivered message, when /li asked for it.
    void Delivered(const std::string& sender, const std::string& recipient);

    // A failure that has no text of its own (a message lost its POP3 connection mid-way).
    void MarkFailed() { anyFailure_ = true; }
    bool anyFailure() const { return anyFailure_; }

private:
    Console& console_;
    EventSink& events_;
    unsigned eventFlags_;
    std::atomic<bool> anyFailure_{false};
};

}  // namespace korvane::oskelt
