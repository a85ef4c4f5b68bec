/*
 * Checks two small text helpers: ParseProfileInteger must accept only a whole decimal number with
 * an optional sign and surrounding blanks that fits in 32 bits, and EqualsIgnoringAsciiCase must
 * fold case for ASCII letters alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ProfileValues.h"

namespace korvane {
namespace {

// One input text and the result expected from it, where nullopt means the text must be refused.
struct IntegerCase {
    std::string text;
    std::optional<int> expected;
};

TEST(ParseProfileInteger, AcceptsOnlyPlainDecimalNumbersWithinThe32BitRange) {
    // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in an int, so negating it would not give an int.
    const IntegerCase cases[] = {
        {"120", 120},
        {"0", 0},
        {"-3", -3},
        {"+5", 5},
        {" 30\t", 30},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"1e3", std::nullopt},
        {"+-1", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // a full-width digit is no digit here
    };
    for (const IntegerCase& c : cases) {
        // The text is printed with each failure, because a blank or empty input is otherwise hard
        // to tell apart in the report.
        EXPECT_EQ(ParseProfileInteger(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

TEST(EqualsIgnoringAsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(EqualsIgnoringAsciiCase("Timer", "tIMER"));
    // Digits, spaces and punctuation such as ':' and '@' must match exactly; only the letters
    // differ in case.
    EXPECT_TRUE(EqualsIgnoringAsciiCase("AC: Bob@Pop", "ac: bob@pop"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\x84", "\xC3\xA4"));  // Ä and ä stay different
    EXPECT_FALSE(EqualsIgnoringAsciiCase("@", "`"));                // 0x40 and 0x60 are no letters
    EXPECT_FALSE(EqualsIgnoringAsciiCase("Timer", "Timers"));
}

}  // namespace
}  // namespace korvane
