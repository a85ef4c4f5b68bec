#include "Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

using namespace std::string_literals;

struct Vector {
    std::string bytes;
    std::string text;
};

// RFC 4648 section 10, and the AUTH PLAIN payload with its two NUL bytes.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"user\0user\0pass"s, "dXNlcgB1c2VyAHBhc3M="},
    {"\xff\xfe\xfd"s, "//79"},
};

TEST(Base64, EncodesTheStandardVectors) {
    for (const auto& v : kVectors)
        EXPECT_EQ(EncodeBase64(v.bytes), v.text) << v.text;
}

TEST(Base64, DecodesTheStandardVectors) {
    for (const auto& v : kVectors)
        EXPECT_EQ(DecodeBase64(v.text), v.bytes) << v.text;
}

TEST(Base64, LongInputStaysOneLine) {
    const std::string encoded = EncodeBase64(std::string(300, 'x'));
    EXPECT_EQ(encoded.size(), 400u);
    EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
}

TEST(Base64, EveryByteValueAndLengthRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (size_t length = 0; length <= all.size(); ++length) {
        const std::string bytes = all.substr(all.size() - length);
        ASSERT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes) << length;
    }
}

// The decoder validates nothing and never stops early; these are its rules for text that is not clean Base64.
TEST(Base64, LenientDecodingRules) {
    const struct {
        std::string text;
        std::string sameAs;
    } cases[] = {
        {"Zm9 ", "Zm9/"},                               // a blank counts like "/"
        {"Zm9\x80", "Zm9/"},                            // so does a character code of 128 or above
        {"Zm9\xff", "Zm9/"}, {"=m9v", "Am9v"},          // "=" in the first or second place counts like "A"
        {"Z=9v", "ZA9v"},    {"Zg==Zm8=", "Zg==Zm8="},  // groups after a padded one are decoded as usual
        {"Zm8", "Zm8="},                                // a short final group reads as padded
        {"Zg", "Zg=="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeBase64(c.text), DecodeBase64(c.sameAs)) << c.text;

    EXPECT_EQ(DecodeBase64("Zg==Zm8="), "ffo");
    EXPECT_EQ(DecodeBase64("Zg=v").size(), 1u);  // "=" in the third place ends the group after one byte
    EXPECT_EQ(DecodeBase64("Zm8=").size(), 2u);  // in the fourth after two
    EXPECT_EQ(DecodeBase64("Z").size(), 1u);
}

}  // namespace
}  // namespace korvane
