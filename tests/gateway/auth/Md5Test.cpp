/*
 * Checks Md5Digest, which returns raw bytes turned into text with ToLowerHex, against the standard
 * suite and against all-'a' inputs near the 64-byte block edges. It also checks that the streaming
 * Md5 class, fed in pieces, gives the digest of the whole text.
 */
#include "Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// RFC 1321 appendix A.5.
TEST(Md5, TestSuiteOfTheStandard) {
    const struct {
        std::string text;
        std::string digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToLowerHex(Md5Digest(c.text)), c.digest) << c.text;
}

// Lengths around the padding boundary (55, 56, 63, 64 bytes) are where a digest goes wrong first.
TEST(Md5, PaddingBoundaries) {
    const struct {
        size_t length;
        std::string digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"}, {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"}, {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToLowerHex(Md5Digest(std::string(c.length, 'a'))), c.digest) << c.length;
}

TEST(Md5, PiecesGiveTheDigestOfTheWhole) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += static_cast<char>(i % 251);
    const std::string whole = ToLowerHex(Md5Digest(text));
    EXPECT_EQ(whole, "28cb595c158e9b74e34ae9e8da710fff");

    // Each piece size splits the 100000 bytes differently across block edges. 63, 64 and 65 fall
    // just under, on and just over one block.
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{63}, size_t{64}, size_t{65}, size_t{16384}}) {
        Md5 md5;
        for (size_t at = 0; at < text.size(); at += piece)
            md5.update(std::string_view(text).substr(at, piece));
        const Md5::Digest digest = md5.finish();
        // finish returns a byte array. It is copied into a string so ToLowerHex gives the same
        // form as the whole-text digest.
        EXPECT_EQ(ToLowerHex(std::string(reinterpret_cast<const char*>(digest.data()), digest.size())), whole)
            << piece;
    }
}

}  // namespace
}  // namespace korvane
