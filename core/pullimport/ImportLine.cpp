#include "ImportLine.h"

#include <vector>

#include "CommandLineTokenizer.h"
#include "ProfileValues.h"
#include "Trim.h"

namespace korvane {

namespace {

constexpr std::size_t kProgram = 0;
constexpr std::size_t kServer = 1;
constexpr std::size_t kAccount = 2;
constexpr std::size_t kPassword = 3;
constexpr std::size_t kLeadingArguments = 4;

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

// The text after the leading arguments `leading` of `text`. The tokenizer reports no positions, so the
// end of the last of them is found by asking it: it is the first separator (or the end of the text)
// before which the text splits into exactly those arguments. A separator inside quotes never qualifies,
// since the argument it belongs to would come out shorter.
std::string_view TextAfter(std::string_view text, const std::vector<std::string>& leading) {
    for (std::size_t end = 0; end <= text.size(); ++end) {
        if (end < text.size() && !IsSeparator(text[end]))
            continue;
        if (oskelt::SplitCommandLine(text.substr(0, end)) == leading)
            return text.substr(end);
    }
    return {};
}

}  // namespace

bool NamesPullTool(std::string_view programWord) {
    std::string_view name = programWord;
    if (const auto folder = name.find_last_of("\\:/"); folder != std::string_view::npos)
        name.remove_prefix(folder + 1);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    return ToAsciiLower(name) == "oskelt";
}

std::optional<ImportedAccount> ParseImportLine(std::string_view line) {
    const std::string trimmed = TrimControls(line);
    std::vector<std::string> arguments = oskelt::SplitCommandLine(trimmed);
    if (arguments.size() < kLeadingArguments || !NamesPullTool(arguments[kProgram]))
        return std::nullopt;
    arguments.resize(kLeadingArguments);
    if (arguments[kServer].empty() || arguments[kAccount].empty() || arguments[kPassword].empty())
        return std::nullopt;
    ImportedAccount account;
    account.options = TrimControls(TextAfter(trimmed, arguments));
    account.server = std::move(arguments[kServer]);
    account.account = std::move(arguments[kAccount]);
    account.password = std::move(arguments[kPassword]);
    return account;
}

}  // namespace korvane
