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

// The text after the leading arguments `leading` of `text`: from the separator that ends the last of them
// (or from the end). One pass under the tool's own splitting rules (a double quote turns quoting on or
// off, a separator outside quotes ends an argument), then one split of the part before to make sure it
// gives exactly those arguments; a long or crafted line costs no more than its length.
std::string_view TextAfter(std::string_view text, const std::vector<std::string>& leading) {
    std::size_t complete = 0;
    bool inArgument = false;
    bool quoted = false;
    std::size_t end = text.size();
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (IsSeparator(c) && !quoted) {
            if (inArgument && ++complete == leading.size()) {
                end = at;
                break;
            }
            inArgument = false;
        } else {
            inArgument = true;
        }
    }
    if (oskelt::SplitCommandLine(text.substr(0, end)) != leading)
        return {};
    return text.substr(end);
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
