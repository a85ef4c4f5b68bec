#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LogBuffer.h"
#include "LogLineLimit.h"
#include "MainFormState.h"
#include "MessagePump.h"

namespace korvane {

// The header of a log entry: month/day/year and 24-hour time with fixed separators, whatever the
// locale says, e.g. "03/07/2006 14:05:09".
std::string LogDateText(std::time_t when);
std::string LogTimeText(std::time_t when);

// Writes entries into the log: `AddToLog` with the date and time header the switches ask for, the
// gateways' traffic, and the lines that writers put straight into the log.
class LogWriter {
public:
    LogWriter(LogBuffer& buffer, const MainFormState& state, MessagePump& pump,
              std::function<std::time_t()> now)
        : buffer_(buffer), state_(state), pump_(pump), now_(std::move(now)) {}

    // Every line that reaches the log also goes here (standard output when there is no display).
    void setEcho(std::function<void(const std::vector<std::string>&)> echo) { echo_ = std::move(echo); }

    // One entry: an optional header, then `text` cut into lines at every CR. Pending window messages run
    // before each line is taken, so an entry written meanwhile stands whole before this one.
    void AddToLog(const std::string& text);

    // A piece of a gateway's traffic, when data logging is on.
    void SMTPGatewayData(bool client, std::string_view data);

    // Lines written without a header (start header, listen failures, refusal separators).
    void appendDirect(const std::vector<std::string>& lines);

    // Drops the oldest lines beyond the limit.
    void applyLimit() { buffer_.limitTo(kLogLineLimit); }

private:
    struct Stamp {
        std::time_t when;
        std::string date;
        std::string time;
    };

    const Stamp& stamp(std::time_t when);
    void append(std::vector<std::string> lines);

    LogBuffer& buffer_;
    const MainFormState& state_;
    MessagePump& pump_;
    std::function<std::time_t()> now_;
    std::function<void(const std::vector<std::string>&)> echo_;
    std::optional<Stamp> stamp_;
};

}  // namespace korvane
