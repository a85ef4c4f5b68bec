#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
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

// The stored form as files have always held it, and the reader that replaces one kind of escape after the
// other: a reference to compare with, written out from the stored form's definition, with the three escapes
// for the bytes that no file could hold before.
const std::pair<char, std::string> kClassicEscapes[] = {
    {'[', "~~~E1~~~"}, {']', "~~~E2~~~"},  {'=', "~~~E3~~~"},  {';', "~~~E4~~~"},  {'.', "~~~E5~~~"},
    {'"', "~~~E6~~~"}, {'\'', "~~~E7~~~"}, {'\0', "~~~E8~~~"}, {'\n', "~~~E9~~~"}, {'\r', "~~~EA~~~"}};

std::string ByteStep(std::string_view text, const std::string& key, int mode) {
    std::string t(text);
    const std::size_t period = (2 * t.size() + 1) / 3;
    for (std::size_t i = 0, counter = 1; i < t.size(); ++i) {
        const int shift = static_cast<unsigned char>(key[i % 10]) - static_cast<int>(counter);
        t[i] = static_cast<char>(static_cast<unsigned char>(t[i]) + (mode == kScramble ? shift : -shift));
        counter = counter == period ? 1 : counter + 1;
    }
    return t;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ClassicStoredForm(const std::string& plain, const std::string& key) {
    std::string t = ByteStep(plain, key, kScramble);
    for (const auto& [character, escape] : kClassicEscapes)
        t = ReplaceAll(t, std::string(1, character), escape);
    return t;
}

std::string KindByKindReader(const std::string& stored, const std::string& key) {
    std::string t = stored;
    if (t.find("~~~") != std::string::npos) {
        for (const auto& [character, escape] : kClassicEscapes)
            t = ReplaceAll(t, escape, std::string(1, character));
    }
    return ByteStep(t, key, kUnscramble);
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
        // A scrambled "~" stays itself, also beside an escape, as files have always held it.
        {"N", "1234567890", "~"},
        {"NordSee7", "1234567890", "~\x9F\xA2\x94\x83\x9A\x9Al"},
        {"MONDLICHT", "1234567890", "}\x7F~t|yy~\x8A"},
        {"Pferd+Hof", "1234567890", "\x80\x96\x95\xA2\x94~~~E1~~~~\xA5\x9C"},
        {"8N+KEHCjE", "1234567890", "h~~~~E1~~~{uxy\xA0{"},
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

TEST(ScramblePassword, ScrambledTildesThatWouldSpellAnEscapeAreEscapedThemselves) {
    // A password whose scrambled bytes are "~~~E2~~" and then a "." (written as an escape): with the
    // tildes written as themselves, the stored form would begin "~~~E2~~~" and read back as "]".
    const std::string key = "1234567890";
    const std::string plain = ByteStep("~~~E2~~.", key, kUnscramble);
    const std::string stored = ScramblePassword(plain, kScramble, key);
    EXPECT_EQ(stored, "~~~EB~~~~~~EB~~~~~~EB~~~E2~~~EB~~~~~~EB~~~~~~E5~~~");
    EXPECT_EQ(ScramblePassword(stored, kUnscramble, key), plain);
}

// Passwords as people choose them: the stored form is the one the file has always held, byte for byte,
// and reading it kind by kind, as files were always read, gives the password back.
TEST(ScramblePassword, OrdinaryPasswordsGetTheFormFilesHaveAlwaysHeld) {
    const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "
        "!#$%&()*+,-./:;<=>?@[]_{|}~'\"\xE4\xF6"
        "\xFC\xDF";
    std::mt19937 random(13);
    int withTilde = 0;
    for (const std::string key : {"1234567890", "3105053569", "7777770000"}) {
        for (int n = 0; n < 10000; ++n) {
            std::string plain(1 + random() % 24, ' ');
            for (char& c : plain)
                c = alphabet[random() % alphabet.size()];
            const std::string stored = ScramblePassword(plain, kScramble, key);
            ASSERT_EQ(stored, ClassicStoredForm(plain, key)) << plain;
            ASSERT_EQ(KindByKindReader(stored, key), plain) << plain;
            withTilde += stored.find('~') != std::string::npos;
        }
    }
    EXPECT_GT(withTilde, 1000) << "the sample holds scrambled tildes";
}

// Stored forms made to trap a reader: scrambled bytes drawn from tildes, escape letters and the escaped
// characters. Whatever the stored form, it reads back exactly; the extra escape of the tilde is used only
// where scrambled tildes start an escape text.
TEST(ScramblePassword, AdversarialStoredFormsReadBackExactly) {
    const std::string pieces = "~~~~E123456789AB[].;=\"'";
    const std::string key = "1234567890";
    std::mt19937 random(7);
    int kindByKindWrong = 0;
    for (int n = 0; n < 30000; ++n) {
        std::string scrambled(1 + random() % 20, ' ');
        for (char& c : scrambled)
            c = pieces[random() % pieces.size()];
        const std::string plain = ByteStep(scrambled, key, kUnscramble);
        const std::string stored = ScramblePassword(plain, kScramble, key);
        ASSERT_EQ(ScramblePassword(stored, kUnscramble, key), plain) << scrambled;
        // Only scrambled bytes that spell "~~~E" themselves can start an escape text at a scrambled "~".
        if (stored != ClassicStoredForm(plain, key)) {
            ASSERT_NE(scrambled.find("~~~E"), std::string::npos) << scrambled;
        }
        kindByKindWrong += KindByKindReader(ClassicStoredForm(plain, key), key) != plain;
    }
    EXPECT_GT(kindByKindWrong, 100) << "the sample holds forms that a kind-by-kind reader misreads";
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
