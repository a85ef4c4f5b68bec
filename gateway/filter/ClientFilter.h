#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ClientAdmission.h"
#include "LogLineLimit.h"

namespace korvane {

// The main window's log as the filter writes into it.
class FilterLog {
public:
    virtual ~FilterLog() = default;
    // A line straight into the log window, without a date or time header.
    virtual void appendLine(const std::string& line) = 0;
    // An entry through the log writer, with the header that the log options ask for.
    virtual void addToLog(const std::string& text) = 0;
    // Cuts the log window to its last `count` lines.
    virtual void keepLastLines(std::size_t count) = 0;
};

// The client filter of all gateways: only this machine, anyone, or the addresses of an allow-list.
// Every refusal of a non-empty address is written into the log.
class ClientFilter final : public ClientAdmission {
public:
    explicit ClientFilter(FilterLog& log);

    bool CheckIP(const std::string& ip) override;

    // With the list off: admit only "127.0.0.1". A missing setting means true, so a fresh installation
    // serves no other machine until the user says so.
    bool OnlyLocalhost = true;
    // Use the allow-list; OnlyLocalhost is then not consulted.
    bool IPConfig = false;
    // The allow-list, in list order: dotted patterns, "X" in the second to fourth place standing for any
    // value there and in every place after it.
    std::vector<std::string> patterns;

private:
    void logRefusal(const std::string& ip);

    FilterLog& log_;
};

// An address or pattern cut into its four parts at dots; a part that has no dot before it is empty.
std::array<std::string_view, 4> SplitAddress(std::string_view text);

// Parts are compared as text, so "01" and "1" differ and "x" is no wildcard.
bool PatternAdmits(std::string_view pattern, std::string_view address);

}  // namespace korvane
