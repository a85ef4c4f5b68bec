// The pull tool's command line from outside: an argument vector (NUL-separated) and an option string.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLineTokenizer.h"
#include "PullOptions.h"

namespace {

void CheckOptions(const korvane::oskelt::PullOptions& o) {
    if (!o.recipientField.empty() && o.recipientField.back() != ':')
        std::abort();
    for (const std::string* value : {&o.smtpServer, &o.smtpService, &o.popService, &o.fixedRecipient}) {
        for (char c : *value) {
            if (c >= 'A' && c <= 'Z')
                std::abort();  // option values are lower-cased whole
        }
    }
    if ((o.eventFlags & ~7u) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> arguments;
    std::string current;
    for (char c : input) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    arguments.push_back(current);
    CheckOptions(korvane::oskelt::ParseCommandLine(arguments).options);

    const std::vector<std::string> split = korvane::oskelt::SplitCommandLine(input);
    for (const std::string& argument : split) {
        if (argument.find_first_of(" \t\"") != std::string::npos && input.find('"') == std::string::npos) {
            std::abort();  // blanks survive only inside quotes, and quotes never survive
        }
        if (argument.find('"') != std::string::npos)
            std::abort();
    }
    CheckOptions(korvane::oskelt::ParseCommandLine(split).options);
    return 0;
}
