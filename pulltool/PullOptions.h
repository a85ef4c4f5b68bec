#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::oskelt {

// Switches of /le, /lw and /li. Nothing ever tests LogWarnings; it is accepted and kept.
enum EventFlag : unsigned {
    kLogErrors = 1,
    kLogWarnings = 2,
    kLogInfo = 4,
};

// Everything one run of the pull tool is told on its command line.
struct PullOptions {
    std::string popServer;
    std::string popUser;
    std::string popPassword;
    std::string popService = "pop3";
    std::string smtpServer;  // empty: the local host name
    std::string smtpService = "smtp";
    int32_t timeoutSeconds = 10;
    std::string fixedRecipient;
    std::string recipientField;  // ends in ":" once set
    unsigned eventFlags = 0;
};

struct ParsedCommandLine {
    PullOptions options;
    bool showUsage = false;  // a fourth positional argument was met; reading stopped there
};

// Reads the arguments after the program name, left to right. Options are lower-cased whole, value
// included, and then matched by prefix in a fixed order; positional arguments fill the server, account
// and password slots in turn. A password given beforehand (from the environment) holds its slot from the
// start, so a positional value that finds the other two slots full is one too many, whatever it is.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   std::string presetPassword = {});

}  // namespace korvane::oskelt
