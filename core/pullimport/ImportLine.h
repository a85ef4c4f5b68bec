#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// What one line of a command file gives for a pull account.
struct ImportedAccount {
    std::string server;
    std::string account;
    std::string password;  // in the clear, as the line holds it
    std::string options;   // the rest of the line, as it stands

    bool operator==(const ImportedAccount&) const = default;
};

// True when a command's first word runs the pull tool: its file name (after the last "\", ":" or "/"),
// without the extension from its last dot, is "oskelt" in any case of the letters A to Z.
bool NamesPullTool(std::string_view programWord);

// A line that calls the pull tool with a POP server, an account name and a password, or nothing. The
// line is split as the tool's own command line is (blanks and tabs separate, double quotes group and are
// removed), so a quoted value keeps its blanks, and a password may end the line. The options are the text
// after the password, stripped at both ends and otherwise unchanged, so the pull runner later splits
// them as the tool would have. Lines that run other programs, or lack one of the three values, give
// nothing.
std::optional<ImportedAccount> ParseImportLine(std::string_view line);

}  // namespace korvane
