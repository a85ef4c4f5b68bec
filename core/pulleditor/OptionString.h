#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// The pull tool's options as the account editor offers them, in the fixed order of an option string.
enum class PullOption {
    SMTPServer,     // "/s:"  SMTP server
    POPSocket,      // "/ps:" POP3 service name
    SMTPSocket,     // "/ss:" SMTP service name
    ErrorEvents,    // "/le"
    WarningEvents,  // "/lw"
    InfoEvents,     // "/li"
    TimeOut,        // "/t:"  watchdog timeout in seconds
    Recipient,      // "/to:" fixed recipient
    RecipientField  // "/r:"  header field that holds the recipient
};
inline constexpr std::size_t kPullOptionCount = 9;

struct PullOptionName {
    PullOption option;
    std::string_view name;
    bool valued;  // carries a value after its colon; the others are switches
};

inline constexpr std::array<PullOptionName, kPullOptionCount> kPullOptionNames{{
    {PullOption::SMTPServer, "/s:", true},
    {PullOption::POPSocket, "/ps:", true},
    {PullOption::SMTPSocket, "/ss:", true},
    {PullOption::ErrorEvents, "/le", false},
    {PullOption::WarningEvents, "/lw", false},
    {PullOption::InfoEvents, "/li", false},
    {PullOption::TimeOut, "/t:", true},
    {PullOption::Recipient, "/to:", true},
    {PullOption::RecipientField, "/r:", true},
}};

// What the editor's nine option boxes and their value controls hold. A switch has no value.
struct OptionBoxes {
    std::array<bool, kPullOptionCount> checked{};
    std::array<std::string, kPullOptionCount> values;

    bool isChecked(PullOption o) const { return checked[static_cast<std::size_t>(o)]; }
    const std::string& value(PullOption o) const { return values[static_cast<std::size_t>(o)]; }
    void set(PullOption o, bool on, std::string text = {}) {
        checked[static_cast<std::size_t>(o)] = on;
        values[static_cast<std::size_t>(o)] = std::move(text);
    }

    bool operator==(const OptionBoxes&) const = default;
};

// The checked options in the fixed order, each a blank, its name and (valued) its value as typed, the
// text stripped of blanks and control characters at both ends after each. So a value keeps its inner and
// leading blanks and loses its trailing ones.
std::string BuildOptionString(const OptionBoxes& boxes);

// The boxes an option string checks. Names are found in any letter case; a valued option's first
// occurrence counts and its value runs to the next "/" (or the end), stripped at both ends and kept in
// its own case; a switch is checked when its name occurs anywhere. Whatever else the string holds is not
// represented: the editor keeps the stored string itself until the user changes something.
OptionBoxes ParseOptionString(std::string_view optionString);

}  // namespace korvane
