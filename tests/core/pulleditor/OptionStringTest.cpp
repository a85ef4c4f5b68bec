// Option strings as the editor builds them from its boxes and reads them back from a stored row.
#include <gtest/gtest.h>

#include "OptionString.h"

namespace korvane {
namespace {

using O = PullOption;

// One checked box with the text of its value edit; switches take an empty value.
struct Checked {
    PullOption option;
    std::string value;
};

// Marks every listed option checked with its value. Options that are not listed stay as a default
// OptionBoxes has them, and the parse tests compare whole OptionBoxes against this.
OptionBoxes Boxes(const std::vector<Checked>& checked) {
    OptionBoxes boxes;
    for (const auto& c : checked)
        boxes.set(c.option, true, c.value);
    return boxes;
}

struct BuildCase {
    const char* name;
    std::vector<Checked> checked;
    std::string expected;
};

class BuildOptionStringTest : public testing::TestWithParam<BuildCase> {};

TEST_P(BuildOptionStringTest, GivesTheCheckedOptionsInTheirFixedOrder) {
    EXPECT_EQ(BuildOptionString(Boxes(GetParam().checked)), GetParam().expected);
}

// Each case names the boxes checked and the exact string expected. Trailing blanks and tabs of a
// value are cut, while leading and inner ones stay. An empty value still gives the name with its
// colon. The output order is fixed as /s, /ps, /ss, /le, /lw, /li, /t, /to, /r, whatever order the
// boxes were checked in.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildOptionStringTest,
    testing::Values(BuildCase{"nothing_checked", {}, ""},
                    BuildCase{"trailing_blanks_of_a_value_go",
                              {{O::SMTPServer, "relay  "}, {O::ErrorEvents, ""}},
                              "/s:relay /le"},
                    BuildCase{"trailing_blanks_of_the_last_value_go",
                              {{O::Recipient, "x@example.org \t"}},
                              "/to:x@example.org"},
                    BuildCase{"empty_value_gives_the_bare_name", {{O::TimeOut, ""}}, "/t:"},
                    BuildCase{"inner_and_leading_blanks_stay",
                              {{O::SMTPServer, "  my relay"}, {O::InfoEvents, ""}},
                              "/s:  my relay /li"},
                    BuildCase{"order_is_fixed_whatever_was_ticked_first",
                              {{O::RecipientField, "X-To"},
                               {O::InfoEvents, ""},
                               {O::TimeOut, "30"},
                               {O::SMTPServer, "a"},
                               {O::WarningEvents, ""},
                               {O::Recipient, "b@c"},
                               {O::SMTPSocket, "2525"},
                               {O::ErrorEvents, ""},
                               {O::POPSocket, "pop3s"}},
                              "/s:a /ps:pop3s /ss:2525 /le /lw /li /t:30 /to:b@c /r:X-To"},
                    BuildCase{"a_switch_carries_no_value", {{O::WarningEvents, "ignored"}}, "/lw"}),
    [](const auto& info) { return std::string(info.param.name); });

// The value stays in the box but counts only while the box is checked.
TEST(BuildOptionString, AnUncheckedOptionLeavesItsValueOut) {
    OptionBoxes boxes;
    boxes.set(O::SMTPServer, false, "relay");
    boxes.set(O::ErrorEvents, true);
    EXPECT_EQ(BuildOptionString(boxes), "/le");
}

struct ParseCase {
    const char* name;
    std::string optionString;
    std::vector<Checked> expected;
};

class ParseOptionStringTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseOptionStringTest, ChecksTheBoxesTheStringNames) {
    EXPECT_EQ(ParseOptionString(GetParam().optionString), Boxes(GetParam().expected));
}

// Names match in any case while values keep theirs. A value ends at the next slash and is stripped
// at both ends, and text after that slash is read as further options. Only the first occurrence of
// a name counts. The longer names /ss and /to are told apart from /s and /t, a switch such as /le
// is found even inside /lemon, and unknown names check nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptionStringTest,
    testing::Values(
        ParseCase{"empty", "", {}},
        ParseCase{"upper_case_names_are_found", "/T:30 /LE", {{O::ErrorEvents, ""}, {O::TimeOut, "30"}}},
        ParseCase{"values_keep_their_case", "/S:Relay.Example", {{O::SMTPServer, "Relay.Example"}}},
        ParseCase{"value_is_stripped_at_both_ends",
                  "/s:   relay   /le",
                  {{O::SMTPServer, "relay"}, {O::ErrorEvents, ""}}},
        ParseCase{"value_is_cut_at_a_slash", "/to:a/b", {{O::Recipient, "a"}}},
        ParseCase{"text_after_a_slash_may_pass_for_an_option",
                  "/to:list/s:relay",
                  {{O::SMTPServer, "relay"}, {O::Recipient, "list"}}},
        ParseCase{"first_occurrence_counts", "/s:first /s:second", {{O::SMTPServer, "first"}}},
        ParseCase{"smtp_service_is_not_the_server", "/ss:2525", {{O::SMTPSocket, "2525"}}},
        ParseCase{"recipient_is_not_the_timeout", "/to:me@example.org", {{O::Recipient, "me@example.org"}}},
        ParseCase{"bare_name_checks_with_empty_value", "/t:", {{O::TimeOut, ""}}},
        ParseCase{"a_switch_counts_anywhere", "/lemon", {{O::ErrorEvents, ""}}},
        ParseCase{"unknown_options_check_nothing", "/x:1 /q", {}},
        ParseCase{"all_nine",
                  "/s:a /ps:b /ss:c /le /lw /li /t:9 /to:d /r:e",
                  {{O::SMTPServer, "a"},
                   {O::POPSocket, "b"},
                   {O::SMTPSocket, "c"},
                   {O::ErrorEvents, ""},
                   {O::WarningEvents, ""},
                   {O::InfoEvents, ""},
                   {O::TimeOut, "9"},
                   {O::Recipient, "d"},
                   {O::RecipientField, "e"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
