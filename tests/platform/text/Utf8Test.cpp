#include <gtest/gtest.h>

#include "Utf8.h"

namespace korvane {
namespace {

struct Case {
    std::string text;
    std::size_t max;
    std::string expected;
};

TEST(Utf8, TruncateCountsCharactersAndNeverSplitsOne) {
    const Case cases[] = {
        {"Korvane", 3, "Kor"},
        {"Korvane", 50, "Korvane"},
        {"", 5, ""},
        {"\xC3\x9C" "ber", 1, "\xC3\x9C"},                  // Ü is two bytes, one character
        {"a\xE2\x82\xAC" "b", 2, "a\xE2\x82\xAC"},          // euro sign, three bytes
        {"\xF0\x9F\x98\x80x", 1, "\xF0\x9F\x98\x80"},      // four-byte character
        {"\xFF\xFEx", 2, "\xFF\xFE"},                      // broken bytes count one each
        {"\xC3", 1, "\xC3"},                               // lead byte without its tail
        {"\xE2\x82" "x", 1, "\xE2"},                       // cut-off sequence is not swallowed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Truncate(c.text, c.max), c.expected) << c.text;
    }
}

TEST(Utf8, LengthMatchesTruncate) {
    const std::string text = "Bestätigung \xE2\x82\xAC \xFF end";
    const std::size_t length = Utf8Length(text);
    EXPECT_EQ(Utf8Truncate(text, length), text);
    EXPECT_NE(Utf8Truncate(text, length - 1), text);
    EXPECT_EQ(Utf8Length("Bestätigung"), 11u);
}

}  // namespace
}  // namespace korvane
