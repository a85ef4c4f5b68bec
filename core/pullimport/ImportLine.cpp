/*
 * Recognises command lines that run the pull tool and takes the server, account and password out
 * of them as the first three arguments after the program word. The options are cut from the
 * trimmed raw text, not rebuilt from the split words.
 */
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

}  // namespace

bool NamesPullTool(std::string_view programWord) {
    std::string_view name = programWord;
    // Take "C:\Tools\OSKELT.EXE": it becomes "OSKELT.EXE", then "OSKELT", and matches.
    // "oskelt.tar.gz" becomes "oskelt.tar" and does not match.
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
    // Only the program word and the three values are kept from the split; everything after them is
    // read from the original text.
    arguments.resize(kLeadingArguments);
    if (arguments[kServer].empty() || arguments[kAccount].empty() || arguments[kPassword].empty())
        return std::nullopt;
    ImportedAccount account;
    // The rest of the line as it was written: options with blanks inside quotes keep their quotes.
    account.options =
        TrimControls(std::string_view(trimmed).substr(oskelt::EndOfArguments(trimmed, kLeadingArguments)));
    account.server = std::move(arguments[kServer]);
    account.account = std::move(arguments[kAccount]);
    account.password = std::move(arguments[kPassword]);
    return account;
}

}  // namespace korvane
