/*
 * Checks the pull tool's command line. ParseCommandLine turns arguments into PullOptions and a
 * usage flag. SplitCommandLine cuts one command-line string into arguments. ParseLeadingInt reads
 * a number the way the timeout cases expect. The cases sit in tables, and each option case states
 * only the fields that differ from a default PullOptions.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "CommandLineTokenizer.h"
#include "LeadingInt.h"
#include "PullOptions.h"

namespace korvane::oskelt {
namespace {

using Args = std::vector<std::string>;

struct OptionCase {
    const char* name;
    Args args;
    PullOptions expected;
    bool usage = false;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

// Applies a captureless lambda, which converts to this function pointer, to default options, so a
// table entry spells out only what its arguments change.
PullOptions With(void (*edit)(PullOptions&)) {
    PullOptions o;
    edit(o);
    return o;
}

// Compares every field separately, so a failure names the field that differs.
void ExpectSame(const PullOptions& want, const PullOptions& got) {
    EXPECT_EQ(want.popServer, got.popServer);
    EXPECT_EQ(want.popUser, got.popUser);
    EXPECT_EQ(want.popPassword, got.popPassword);
    EXPECT_EQ(want.popService, got.popService);
    EXPECT_EQ(want.smtpServer, got.smtpServer);
    EXPECT_EQ(want.smtpService, got.smtpService);
    EXPECT_EQ(want.timeoutSeconds, got.timeoutSeconds);
    EXPECT_EQ(want.fixedRecipient, got.fixedRecipient);
    EXPECT_EQ(want.recipientField, got.recipientField);
    EXPECT_EQ(want.eventFlags, got.eventFlags);
}

class ArgumentTable : public testing::TestWithParam<OptionCase> {};

TEST_P(ArgumentTable, GivesTheSettingsOfTheRun) {
    const OptionCase& c = GetParam();
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(c.usage, parsed.showUsage);
    ExpectSame(c.expected, parsed.options);
}

// Up to three arguments without a slash fill server, user and password in that order, and they
// keep their case. A fourth one sets showUsage and ends parsing, so the /s:never after it has no
// effect. Option values are lower-cased for ASCII letters only; bytes above 127 pass through
// unchanged.
const OptionCase kCases[] = {
    {"ThreePositionals", {"pop.example", "anna", "secret"}, With([](PullOptions& o) {
         o.popServer = "pop.example";
         o.popUser = "anna";
         o.popPassword = "secret";
     })},
    {"PositionalsKeepTheirCase", {"Pop.Example", "Anna", "SeCret"}, With([](PullOptions& o) {
         o.popServer = "Pop.Example";
         o.popUser = "Anna";
         o.popPassword = "SeCret";
     })},
    {"FourthPositionalStopsReading",
     {"h", "u", "p", "extra", "/s:never"},
     With([](PullOptions& o) {
         o.popServer = "h";
         o.popUser = "u";
         o.popPassword = "p";
     }),
     true},
    {"OptionValuesAreLowerCased", {"/S:Relay.Example", "/TO:Someone.Else"}, With([](PullOptions& o) {
         o.smtpServer = "relay.example";
         o.fixedRecipient = "someone.else";
     })},
    {"EightBitBytesSurviveLowerCasing", {"/to:J\xC3\x96rg@Example"}, With([](PullOptions& o) {
         o.fixedRecipient = "j\xC3\x96rg@example";
     })},
    {"ServicesByOption", {"/ps:pop3s", "/ss:submission"}, With([](PullOptions& o) {
         o.popService = "pop3s";
         o.smtpService = "submission";
     })},
    {"SsIsNotTakenForS", {"/ss:x"}, With([](PullOptions& o) { o.smtpService = "x"; })},
    {"ToIsNotTakenForT", {"/to:a"}, With([](PullOptions& o) { o.fixedRecipient = "a"; })},
    {"RecipientFieldGetsItsColon", {"/r:X-Deliver-To"}, With([](PullOptions& o) {
         // /r: adds a colon only when the value lacks one, so X-Deliver-To and X-Deliver-To: both
         // become x-deliver-to:, and an empty value becomes a lone colon.
         o.recipientField = "x-deliver-to:";
     })},
    {"RecipientFieldKeepsOneColon", {"/r:X-Deliver-To:"}, With([](PullOptions& o) {
         o.recipientField = "x-deliver-to:";
     })},
    {"EmptyRecipientFieldIsAColon", {"/r:"}, With([](PullOptions& o) { o.recipientField = ":"; })},
    {"TimeoutDigits", {"/t:30"}, With([](PullOptions& o) { o.timeoutSeconds = 30; })},
    {"TimeoutStopsAtNonDigit", {"/t:30s"}, With([](PullOptions& o) { o.timeoutSeconds = 30; })},
    {"TimeoutWithoutDigitsIsZero", {"/t:abc"}, With([](PullOptions& o) { o.timeoutSeconds = 0; })},
    {"TimeoutBlankAndSign", {"/t: -5"}, With([](PullOptions& o) { o.timeoutSeconds = -5; })},
    {"TimeoutTooLargeIsHeld", {"/t:99999999999"}, With([](PullOptions& o) { o.timeoutSeconds = INT32_MAX; })},
    {"SwitchesAdd", {"/le", "/LI", "/lw"}, With([](PullOptions& o) {
         // Switch names match case-insensitively but exactly, and each adds its flag. In the next
         // case, /l, /lx, /lex and /le: add none.
         o.eventFlags = kLogErrors | kLogInfo | kLogWarnings;
     })},
    {"NotQuiteSwitches", {"/l", "/lx", "/lex", "/le:"}, PullOptions{}},
    {"LaterValueReplaces", {"/s:first", "/s:second", "/t:5", "/t:7"}, With([](PullOptions& o) {
         // A repeated option keeps its last value, for text and numbers alike.
         o.smtpServer = "second";
         o.timeoutSeconds = 7;
     })},
    {"EmptySmtpServerIsAccepted", {"/s:other", "/s:"}, PullOptions{}},
    {"UnknownOptionsAreIgnored", {"/x", "/", "/foo:bar", "h"}, With([](PullOptions& o) {
         // Unknown options, a lone slash among them, are skipped and take no positional slot.
         o.popServer = "h";
     })},
    {"PasswordWithSlashIsAnOption", {"h", "u", "/secret"}, With([](PullOptions& o) {
         // An argument starting with a slash is always read as an option. A password beginning
         // with one is dropped as an unknown option, and popPassword stays at its default.
         o.popServer = "h";
         o.popUser = "u";
     })},
    {"EmptyArgumentFillsNoSlot", {"h", "", "u", "p"}, With([](PullOptions& o) {
         // An empty argument is skipped, so the next non-empty one takes the slot.
         o.popServer = "h";
         o.popUser = "u";
         o.popPassword = "p";
     })},
    {"OptionsAnywhere", {"/le", "h", "/to:x", "u", "p", "/s:m"}, With([](PullOptions& o) {
         o.popServer = "h";
         o.popUser = "u";
         o.popPassword = "p";
         o.eventFlags = kLogErrors;
         o.fixedRecipient = "x";
         o.smtpServer = "m";
     })},
};

// Each case's name becomes the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(CommandLine, ArgumentTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

struct SplitCase {
    const char* name;
    const char* text;
    Args expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitTable : public testing::TestWithParam<SplitCase> {};

// Blanks and tabs separate arguments. A quote toggles grouping and is removed, even inside a word,
// and an empty pair yields an empty argument. An unclosed quote runs to the end of the string.
// Backslash and ampersand carry no special meaning.
TEST_P(SplitTable, SplitsLikeTheToolsCommandLine) {
    EXPECT_EQ(GetParam().expected, SplitCommandLine(GetParam().text));
}

const SplitCase kSplits[] = {
    {"Empty", "", {}},
    {"OnlyBlanks", " \t  ", {}},
    {"BlanksAndTabsSeparate", "/s:a \t/t:5  /le", {"/s:a", "/t:5", "/le"}},
    {"QuotesGroupAndVanish", "/to:\"Anna Berg\" /le", {"/to:Anna Berg", "/le"}},
    {"QuotesInsideAWord", "a\"b c\"d", {"ab cd"}},
    {"EmptyQuotesMakeAnEmptyArgument", "h \"\" u", {"h", "", "u"}},
    {"UnclosedQuoteRunsToTheEnd", "/to:\"a b", {"/to:a b"}},
    {"AmpersandAndBackslashAreKept", "p&w \\x\\", {"p&w", "\\x\\"}},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, SplitTable, testing::ValuesIn(kSplits),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(LeadingInt, ReadsLikeAtoiWithoutOverflow) {
    // Leading whitespace, CR and LF included, is skipped. One sign may follow, but only with
    // digits right after it, and reading stops at the first non-digit. Results beyond the int32
    // range are held at INT32_MAX or INT32_MIN, and leading zeros never count toward that limit.
    // The timeout cases above expect the same reading: /t:30s gives 30, /t:abc gives 0,
    // /t:99999999999 gives INT32_MAX.
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},
        {"42", 42},
        {" \t\r\n 7x", 7},
        {"+5", 5},
        {"-5", -5},
        {"- 5", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
        {"0000000000000000000000000012", 12},
        {"\r\n250 OK", 250},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(value, ParseLeadingInt(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace korvane::oskelt
