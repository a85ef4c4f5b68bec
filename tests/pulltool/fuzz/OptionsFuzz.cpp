// The pull tool's command line from outside: an argument vector (NUL-separated) and an option string.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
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
}

auto Fields(const korvane::oskelt::PullOptions& o) {
    return std::tie(o.popServer, o.popUser, o.popPassword, o.popService, o.smtpServer, o.smtpService,
                    o.timeoutSeconds, o.fixedRecipient, o.recipientField, o.eventFlags);
}

// An option put last decides its own setting, and nothing else, whatever stood before it: so no option
// is taken for another that shares its first letters, and none is read with the wrong value.
void CheckLastOptionDecides(const std::vector<std::string>& arguments) {
    using korvane::oskelt::PullOptions;
    const korvane::oskelt::ParsedCommandLine before = korvane::oskelt::ParseCommandLine(arguments);
    if (before.showUsage)
        return;  // reading stopped at a fourth positional value
    const std::pair<const char*, void (*)(PullOptions&)> lastOptions[] = {
        {"/S:Last.Host", [](PullOptions& o) { o.smtpServer = "last.host"; }},
        {"/ss:Last", [](PullOptions& o) { o.smtpService = "last"; }},
        {"/ps:Last", [](PullOptions& o) { o.popService = "last"; }},
        {"/t:42", [](PullOptions& o) { o.timeoutSeconds = 42; }},
        {"/TO:Last@Example", [](PullOptions& o) { o.fixedRecipient = "last@example"; }},
        {"/r:X-Last", [](PullOptions& o) { o.recipientField = "x-last:"; }},
        {"/le", [](PullOptions& o) { o.eventFlags |= korvane::oskelt::kLogErrors; }},
        {"/lw", [](PullOptions& o) { o.eventFlags |= korvane::oskelt::kLogWarnings; }},
        {"/LI", [](PullOptions& o) { o.eventFlags |= korvane::oskelt::kLogInfo; }},
    };
    for (const auto& [option, effect] : lastOptions) {
        std::vector<std::string> longer = arguments;
        longer.emplace_back(option);
        PullOptions expected = before.options;
        effect(expected);
        if (Fields(korvane::oskelt::ParseCommandLine(longer).options) != Fields(expected))
            std::abort();
    }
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
    CheckLastOptionDecides(arguments);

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
