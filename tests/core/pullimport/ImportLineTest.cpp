// Which lines of a command file call the pull tool, and what they give.
#include <gtest/gtest.h>

#include <optional>

#include "ImportLine.h"

namespace korvane {
namespace {

// One table entry: the generated test's name, the line, and the account expected, or nullopt when
// the line must be refused.
struct LineCase {
    const char* name;
    std::string line;
    std::optional<ImportedAccount> expected;
};

class ParseImportLineTest : public testing::TestWithParam<LineCase> {};

// The whole optional is compared, so a refused line must give nullopt and a taken line every field
// exactly.
TEST_P(ParseImportLineTest, TakesPullToolCallsOnly) {
    EXPECT_EQ(ParseImportLine(GetParam().line), GetParam().expected);
}

// The tool counts as the first word alone or as the last part of a path, in any case, with or
// without an extension such as .exe or .bat. Prefixes like "call", "@" or "rem", longer names, and
// an empty server, account or password all refuse the line. Quotes group blanks and are dropped
// from values. Options keep their inner spacing and quotes and lose only trailing blanks and CR.
// The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseImportLineTest,
    testing::Values(LineCase{"plain_call", "oskelt pop.example anna geheim /s:relay /le",
                             ImportedAccount{"pop.example", "anna", "geheim", "/s:relay /le"}},
                    LineCase{"windows_path_in_any_case",
                             R"(C:\Tools\OSKELT.EXE pop.example anna geheim /t:30)",
                             ImportedAccount{"pop.example", "anna", "geheim", "/t:30"}},
                    LineCase{"drive_without_folder", "D:oskelt.bat pop.example anna geheim /le",
                             ImportedAccount{"pop.example", "anna", "geheim", "/le"}},
                    LineCase{"linux_path", "/usr/local/bin/oskelt pop.example anna geheim /li",
                             ImportedAccount{"pop.example", "anna", "geheim", "/li"}},
                    LineCase{"quoted_program_path_with_blanks",
                             R"("C:\Program Files\Oskelt\oskelt.exe" pop.example anna geheim)",
                             ImportedAccount{"pop.example", "anna", "geheim", ""}},
                    // The pull tool accepts a call without options; its password ends the line.
                    LineCase{"password_ends_the_line", "oskelt pop.example anna geheim",
                             ImportedAccount{"pop.example", "anna", "geheim", ""}},
                    LineCase{"password_ends_the_line_before_a_cr", "oskelt pop.example anna geheim\r",
                             ImportedAccount{"pop.example", "anna", "geheim", ""}},
                    LineCase{"quoted_account_loses_its_quotes", "oskelt pop.example \"anna\" geheim",
                             ImportedAccount{"pop.example", "anna", "geheim", ""}},
                    // Quoted as the pull tool would read it: the blank belongs to the password.
                    LineCase{"quoted_password_keeps_its_blank", "oskelt pop.example anna \"ge heim\" /le",
                             ImportedAccount{"pop.example", "anna", "ge heim", "/le"}},
                    LineCase{"quotes_inside_a_password", "oskelt pop.example anna ge\"he im\"x /le",
                             ImportedAccount{"pop.example", "anna", "gehe imx", "/le"}},
                    LineCase{"quoted_password_ending_the_line", "oskelt pop.example anna \"ge heim\"",
                             ImportedAccount{"pop.example", "anna", "ge heim", ""}},
                    LineCase{"options_stay_as_written",
                             "  oskelt pop.example anna geheim   /to:\"a b\"  /le \t\r",
                             ImportedAccount{"pop.example", "anna", "geheim", "/to:\"a b\"  /le"}},
                    LineCase{"tabs_separate_as_for_the_tool", "oskelt\tpop.example\tanna\tgeheim\t/le",
                             ImportedAccount{"pop.example", "anna", "geheim", "/le"}},
                    LineCase{"ampersand_in_quotes", "oskelt pop.example \"a&b\" \"x&y\"",
                             ImportedAccount{"pop.example", "a&b", "x&y", ""}},
                    LineCase{"no_password", "oskelt pop.example anna", std::nullopt},
                    LineCase{"empty_quoted_server", "oskelt \"\" anna geheim", std::nullopt},
                    LineCase{"empty_quoted_password", "oskelt pop.example anna \"\" /le", std::nullopt},
                    LineCase{"call_before_the_tool", "call oskelt pop.example anna geheim", std::nullopt},
                    LineCase{"at_sign_before_the_tool", "@oskelt pop.example anna geheim", std::nullopt},
                    LineCase{"another_tool", "oskelt2 pop.example anna geheim", std::nullopt},
                    LineCase{"tool_name_inside_another_extension", "oskelt.exe.bak pop.example anna geheim",
                             std::nullopt},
                    LineCase{"comment", "rem oskelt pop.example anna geheim", std::nullopt},
                    LineCase{"empty", "", std::nullopt}, LineCase{"blanks_and_cr", "  \t\r", std::nullopt},
                    LineCase{"tool_alone", "oskelt", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A crafted file may hold a line of megabytes whose password is one quoted run of blanks; its options are
// found all the same, in one pass over the line.
TEST(ParseImportLine, AMegabyteLineOfQuotedBlanksIsTakenWhole) {
    // About one and a half megabytes of blanks.
    const std::string blanks(1600000, ' ');
    // The quote opens before the blanks and closes after the x, so the whole run is one password
    // token.
    const auto account = ParseImportLine("oskelt pop.example anna \"" + blanks + "x\" /le");
    ASSERT_TRUE(account);
    // The blanks stay in the password, the quotes do not.
    EXPECT_EQ(account->password, blanks + "x");
    // Options after such a long token are still found.
    EXPECT_EQ(account->options, "/le");
}

}  // namespace
}  // namespace korvane
