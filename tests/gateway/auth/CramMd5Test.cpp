/*
 * Checks CramMD5Digest as HMAC-MD5 in lowercase hex against published vectors. It also checks the
 * key-size edge at the 64-byte block, the output form for odd keys, and CramMD5Response built on
 * the same digest.
 */
#include "CramMd5.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Md5.h"

namespace korvane {
namespace {

// The cast lets byte values above 127, such as 0xaa or 0xdd, into a char string.
std::string Bytes(size_t count, unsigned char value) {
    return std::string(count, static_cast<char>(value));
}

// RFC 2202 section 2, all seven cases.
TEST(HmacMd5, TestCasesOfTheStandard) {
    // The key is the 25 bytes 1 to 25.
    std::string counting;
    for (int i = 1; i <= 25; ++i)
        counting += static_cast<char>(i);
    const struct {
        std::string key;
        std::string text;
        std::string digest;
    } cases[] = {
        {Bytes(16, 0x0b), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {Bytes(16, 0xaa), Bytes(50, 0xdd), "56be34521d144c88dbb8c733f0e8b3f6"},
        {counting, Bytes(50, 0xcd), "697eaf0aca3a3aea3a75164746ffaa79"},
        {Bytes(16, 0x0c), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {Bytes(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {Bytes(80, 0xaa), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
        {"", "", "74e6f7298a9c2d168935f58c001bad88"},  // pads of plain 0x36 and 0x5C
    };
    for (const auto& c : cases)
        EXPECT_EQ(CramMD5Digest(c.key, c.text), c.digest) << c.text;
}

// A key of exactly one block is used as it is; one byte more and it is hashed first.
TEST(HmacMd5, KeyLengthAtTheBlockSize) {
    std::string key64;
    for (int i = 0; i < 64; ++i)
        key64 += static_cast<char>(i);
    // 65 bytes, one past the block size.
    const std::string key65 = key64 + static_cast<char>(64);
    const std::string text = "Sixty-four or sixty-five";

    EXPECT_EQ(CramMD5Digest(key64, text), "09d32cff0b1c9e8217680b7d0e852c9c");
    EXPECT_EQ(CramMD5Digest(key65, text), "9ab23b338f8c5ebf2e7a08bb38703024");
    // A key longer than the block is replaced by its MD5 first, so passing that 16-byte digest as
    // the key gives the same HMAC. A 64-byte key is used unchanged, so the two results differ.
    EXPECT_EQ(CramMD5Digest(key65, text), CramMD5Digest(Md5Digest(key65), text));
    EXPECT_NE(CramMD5Digest(key64, text), CramMD5Digest(Md5Digest(key64), text));
}

// Empty, one-byte and 200-byte keys over 1000 NUL bytes must each give exactly 32 characters of
// 0-9 and a-f.
TEST(HmacMd5, DigestIsAlways32LowerHexDigits) {
    for (const std::string& key : {std::string(), std::string("k"), std::string(200, '\xff')}) {
        const std::string digest = CramMD5Digest(key, std::string(1000, '\0'));
        ASSERT_EQ(digest.size(), 32u);
        for (const char c : digest)
            EXPECT_TRUE(std::isdigit(c) || (c >= 'a' && c <= 'f')) << digest;
    }
}

// RFC 2195 section 2.
TEST(CramMd5, ResponseOfTheStandardExample) {
    EXPECT_EQ(CramMD5Digest("tanstaaftanstaaf", "<1896.697170952@postoffice.reston.mci.net>"),
              "b913a602c7eda7a495b4e6e7334d3890");
    // The response builds on the digest checked just above, together with the user name, and is
    // expected as Base64 text.
    EXPECT_EQ(CramMD5Response("tim", "tanstaaftanstaaf", "<1896.697170952@postoffice.reston.mci.net>"),
              "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
}

}  // namespace
}  // namespace korvane
