#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachineKey.h"
#include "ScramblePassword.h"

namespace korvane {
namespace {

// The characters the stored form must never hold: the ini file's own syntax, quotes, and the bytes
// that end a value or a line.
const std::string kNeverStored = std::string("[]=;.\"'\r\n") + '\0';

std::size_t CountOf(const std::string& text, const std::string& characters) {
    std::size_t count = 0;
    for (const char c : text)
        count += characters.find(c) != std::string::npos;
    return count;
}

struct KnownAnswer {
    std::string plain;
    std::string key;
    std::string stored;
};

TEST(ScramblePassword, GivesTheKnownStoredForms) {
    const KnownAnswer cases[] = {
        {"", "1234567890", ""},
        {"abc", "1234567890", "\x91\x92\x95"},
        {"+", "1234567890", "~~~E1~~~"},
        {"-", "1234567890", "~~~E2~~~"},
        {"\r", "1234567890", "~~~E3~~~"},
        {"\x0B", "1234567890", "~~~E4~~~"},
        {"\xFE", "1234567890", "~~~E5~~~"},
        {"\xF2", "1234567890", "~~~E6~~~"},
        {"\xF7", "1234567890", "~~~E7~~~"},
        {"\xD0", "1234567890", "~~~E8~~~"},  // scrambles to byte 0
        {"\xDA", "1234567890", "~~~E9~~~"},  // to LF
        {"\xDD", "1234567890", "~~~EA~~~"},  // to CR
        {"N", "1234567890", "~~~EB~~~"},  // to "~", the escapes' own character
        // Scrambled bytes "E4" and "E1" between two escapes: the escape texts around them must not be read
        // as one spelling "~~~E4~~~" or "~~~E1~~~".
        {"\xDA\x15\x04\xD7", "1234567890", "~~~E9~~~E4~~~E9~~~"},
        {"\xFE\x15\x01\xFB", "1234567890", "~~~E5~~~E1~~~E5~~~"},
        // 22 characters: the counter runs to 15 and the key wraps twice.
        {"Password.1234567890XYZ", "3105053569",
         "\x82\x90\xA0\xA4\xA2\x9E\x9E\x91~~~E1~~~`ZXW\\Wkikb\x8C\x86\x84"},
    };
    for (const KnownAnswer& c : cases) {
        EXPECT_EQ(ScramblePassword(c.plain, kScramble, c.key), c.stored) << c.plain;
        EXPECT_EQ(ScramblePassword(c.stored, kUnscramble, c.key), c.plain) << c.plain;
    }
}

TEST(ScramblePassword, OtherModesReturnTheTextUnchanged) {
    for (const int mode : {2, -1, 255}) {
        EXPECT_EQ(ScramblePassword("~~~E1~~~ plain.", mode, "1234567890"), "~~~E1~~~ plain.");
    }
}

TEST(ScramblePassword, RoundTripsEveryLengthUpTo30) {
    for (const std::string key : {"1234567890", "7777777777", "3105053569", "-214483648"}) {
        for (std::size_t length = 0; length <= 30; ++length) {
            std::string plain;
            for (std::size_t i = 0; i < length; ++i)
                plain += static_cast<char>('A' + i * 7 % 58);
            const std::string stored = ScramblePassword(plain, kScramble, key);
            EXPECT_EQ(ScramblePassword(stored, kUnscramble, key), plain)
                << "length " << length << " key " << key;
        }
    }
}

TEST(ScramblePassword, StoresEveryByteValueAtEveryPositionAndReadsItBack) {
    for (const std::string key : {"1234567890", "3395049983", "-214483648"}) {
        for (int value = 0; value < 256; ++value) {
            for (std::size_t position = 0; position < 30; ++position) {
                std::string plain(30, 'x');
                plain[position] = static_cast<char>(value);
                const std::string stored = ScramblePassword(plain, kScramble, key);
                ASSERT_EQ(CountOf(stored, kNeverStored), 0u) << "byte " << value << " at " << position;
                // Each escape text stands for one scrambled byte and is seven characters longer.
                ASSERT_EQ((stored.size() - plain.size()) % 7, 0u);
                ASSERT_EQ(ScramblePassword(stored, kUnscramble, key), plain)
                    << "byte " << value << " at " << position;
            }
        }
        std::string all;
        for (int value = 0; value < 256; ++value)
            all += static_cast<char>(value);
        EXPECT_EQ(ScramblePassword(ScramblePassword(all, kScramble, key), kUnscramble, key), all);
    }
}

TEST(ScramblePassword, LeavesACutEscapeAsOrdinaryCharacters) {
    const std::string key = "1234567890";
    const std::string cut = "~~~E1~~";
    const std::string plain = ScramblePassword(cut, kUnscramble, key);
    EXPECT_EQ(plain.size(), cut.size());
    EXPECT_EQ(ScramblePassword(ScramblePassword(plain, kScramble, key), kUnscramble, key), plain);
}

TEST(ScramblePassword, ScrambledTildesCanNeverSpellAnEscape) {
    // A password whose scrambled bytes are "~~~E2~~" and then a "." (written as an escape): with the
    // tilde written literally, the stored form would begin "~~~E2~~~" and read back as "]".
    const std::string key = "1234567890";
    const std::string plain = ScramblePassword("~~~E2~~.", kUnscramble, key);
    const std::string stored = ScramblePassword(plain, kScramble, key);
    EXPECT_EQ(stored, "~~~EB~~~~~~EB~~~~~~EB~~~E2~~~EB~~~~~~EB~~~~~~E5~~~");
    EXPECT_EQ(ScramblePassword(stored, kUnscramble, key), plain);
}

TEST(PasswordScrambler, UsesTheKeyOfItsSourceForEveryCall) {
    const FixedCpuId cpu(CpuIdLeaf1{0x306C3, 0x02100800, 0x7FFAFBFF, 0xBFEBFBFF});
    const PasswordScrambler scrambler(cpu);
    EXPECT_EQ(scrambler.Scramble("Password.1234567890XYZ", kScramble),
              ScramblePassword("Password.1234567890XYZ", kScramble, "3105053569"));
    EXPECT_EQ(scrambler.Scramble("~~~E1~~~", 7), "~~~E1~~~");

    const std::string stored = ScramblePassword("geheim", kScramble);
    EXPECT_EQ(ScramblePassword(stored, kUnscramble), "geheim");  // this machine reads its own
}

}  // namespace
}  // namespace korvane
