/*
 * Turns the arguments after the program name into PullOptions. Any argument starting with "/" is
 * lower-cased and given to ApplyOption, which tries its prefixes in turn and silently ignores
 * anything it does not know. Every other non-empty argument fills the first empty slot of server,
 * account and password.
 */
#include "PullOptions.h"

#include <string_view>

#include "AsciiText.h"
#include "LeadingInt.h"

namespace korvane::oskelt {

namespace {

// compare(0, n, prefix) also handles an option shorter than the prefix: it simply does not match.
// On a match, value gets the rest of the option, which may be empty, so "/s:" leaves smtpServer
// empty and the local host name is used.
bool TakeValue(const std::string& option, std::string_view prefix, std::string& value) {
    if (option.compare(0, prefix.size(), prefix) != 0)
        return false;
    value = option.substr(prefix.size());
    return true;
}

void ApplyOption(const std::string& option, PullOptions& o) {
    std::string value;
    if (TakeValue(option, "/s:", o.smtpServer))
        return;
    if (TakeValue(option, "/ss:", o.smtpService))
        return;
    if (TakeValue(option, "/ps:", o.popService))
        return;
    // Any three-byte option with "l" second is taken here, and an unknown letter such as "/lx" is
    // used up with no effect.
    if (option.size() == 3 && option[1] == 'l') {
        switch (option[2]) {
            case 'e':
                o.eventFlags |= kLogErrors;
                break;
            case 'i':
                o.eventFlags |= kLogInfo;
                break;
            case 'w':
                o.eventFlags |= kLogWarnings;
                break;
            default:
                break;
        }
        return;
    }
    if (TakeValue(option, "/t:", value)) {
        o.timeoutSeconds = ParseLeadingInt(value);
        return;
    }
    if (TakeValue(option, "/to:", o.fixedRecipient))
        return;
    if (TakeValue(option, "/r:", o.recipientField)) {
        // The value is already lower-cased; "/r:to" becomes "to:", "/r:to:" stays as it is, and a
        // bare "/r:" becomes ":".
        if (o.recipientField.empty() || o.recipientField.back() != ':')
            o.recipientField += ':';
        return;
    }
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, std::string presetPassword) {
    ParsedCommandLine result;
    PullOptions& o = result.options;
    o.popPassword = std::move(presetPassword);
    for (const std::string& argument : arguments) {
        if (!argument.empty() && argument[0] == '/') {
            ApplyOption(ToAsciiLower(argument), o);
            continue;
        }
        if (argument.empty())
            continue;  // fills no slot
        // A preset password already holds the third slot, so only the server and account can still
        // be filled.
        std::string* slots[] = {&o.popServer, &o.popUser, &o.popPassword};
        std::string* free = nullptr;
        for (std::string* slot : slots) {
            if (slot->empty()) {
                free = slot;
                break;
            }
        }
        // A fourth positional value stops the reading here, and the arguments after it are never
        // looked at.
        if (free == nullptr) {
            result.showUsage = true;
            return result;
        }
        *free = argument;
    }
    return result;
}

}  // namespace korvane::oskelt
