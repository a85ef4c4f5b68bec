#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ClassicScrambler.h"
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

using test::ClassicByteStep;
using test::ClassicRead;
using test::ClassicReadsBack;
using test::ClassicUnescape;
using test::ClassicWrite;
using test::IsClassicFormReadRight;

// The escape texts that only Korvane's own form writes.
const std::string kOwnEscapes[] = {"~~~E8~~~", "~~~E9~~~", "~~~EA~~~", "~~~EB~~~", "~~~EC~~~"};

bool SpellsAnOwnEscape(const std::string& scrambled) {
    for (const std::string& escape : kOwnEscapes) {
        if (scrambled.find(escape) != std::string::npos)
            return true;
    }
    return false;
}

// Every escape text taken in one pass from the left, as Korvane once read every stored form.
std::string OnePassReading(const std::string& stored) {
    const std::pair<char, std::string> escapes[] = {
        {'[', "~~~E1~~~"},  {']', "~~~E2~~~"},  {'=', "~~~E3~~~"},  {';', "~~~E4~~~"},
        {'.', "~~~E5~~~"},  {'"', "~~~E6~~~"},  {'\'', "~~~E7~~~"}, {'\0', "~~~E8~~~"},
        {'\n', "~~~E9~~~"}, {'\r', "~~~EA~~~"}, {'~', "~~~EB~~~"}};
    std::string scrambled;
    for (std::size_t at = 0; at < stored.size();) {
        const auto escape = std::ranges::find_if(
            escapes, [&](const auto& e) { return stored.compare(at, e.second.size(), e.second) == 0; });
        if (escape == std::end(escapes)) {
            scrambled += stored[at++];
        } else {
            scrambled += escape->first;
            at += escape->second.size();
        }
    }
    return scrambled;
}

// The plain text whose scrambled bytes are `scrambled`: adversarial cases are made of scrambled bytes.
std::string PlainOf(const std::string& scrambled, const std::string& key) {
    return ClassicByteStep(scrambled, key, false);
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

// Stored forms as the classic writer makes them and its reader, which replaces one kind of escape text after
// the other, reads them right: Korvane reads each as that reader does, also where reading it in one pass
// would join escape texts and scrambled bytes otherwise.
TEST(ScramblePassword, ReadsEveryClassicFormThatTheClassicReaderReadsRightAsItDoes) {
    const std::string key = "1234567890";
    struct Case {
        std::string stored;
        std::string scrambled;  // as the classic reader takes them from it
    };
    const Case cases[] = {
        // In one pass the first eight characters would be read as "]".
        {"~~~E2~~~~~E1~~~", "~~~E2~~["},
        // In one pass they would be read as the escape of a scrambled tilde.
        {"~~~EB~~~E1~~~", "~~~EB["},
        {"~~~E1~~~E8~~~", "[E8~~~"},
        // The false escape between two real ones is what the classic reader replaces first. These are the
        // forms of ".E1.", "\nE4\n" and "E1]E1[" in one pass, which the writer therefore never uses.
        {"~~~E5~~~E1~~~E5~~~", "~~~E5[E5~~~"},
        {"~~~E9~~~E4~~~E9~~~", "~~~E9;E9~~~"},
        {"E1~~~E2~~~E1~~~E1~~~", "E1~~~E2[E1~~~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string plain = PlainOf(c.scrambled, key);
        ASSERT_EQ(ClassicWrite(plain, key), c.stored);
        ASSERT_EQ(ClassicRead(c.stored, key), plain);
        EXPECT_EQ(ScramblePassword(c.stored, kUnscramble, key), plain);
        EXPECT_EQ(ScramblePassword(plain, kScramble, key), c.stored);
    }
}

// Where the classic reader would not read the classic form back, Korvane writes a form of its own. The
// reader takes a form for Korvane's own only where its classic reading holds one of the own escape texts.
TEST(ScramblePassword, WritesItsOwnFormOnlyWhereTheClassicReaderWouldNotReadTheClassicForm) {
    const std::string key = "1234567890";
    struct Case {
        std::string scrambled;
        std::string stored;
    };
    const Case cases[] = {
        // Classic: "~~~E2~~~~~E5~~~", read back as "]~~E5~~~". Every scrambled tilde is escaped instead.
        {"~~~E2~~.", "~~~EB~~~~~~EB~~~~~~EB~~~E2~~~EB~~~~~~EB~~~~~~E5~~~"},
        // With tildes as themselves a classic reading would find "~~~E1~~~" over the LF's escape, and the
        // form would be the classic form of another password.
        {"\n~E1\n", "~~~E9~~~~~~EB~~~E1~~~E9~~~"},
        // No tilde to escape, or its escape would not survive: the mark that stands for nothing, at the
        // front or, where a false escape would take the front one's tildes, after the first byte.
        {".E1.", "~~~EC~~~~~~E5~~~E1~~~E5~~~"},
        {"\nE4\n", "~~~EC~~~~~~E9~~~E4~~~E9~~~"},
        {"]E1\n", "~~~EC~~~~~~E2~~~E1~~~E9~~~"},
        {"E1]E1[", "E~~~EC~~~1~~~E2~~~E1~~~E1~~~"},
        // The one classic form the classic reader reads right and Korvane does not write: its scrambled
        // bytes spell the escape of a scrambled tilde themselves. Korvane reads that form as "~".
        {"~~~EB~~~", "~~~EB~~~~~~EB~~~~~~EB~~~EB~~~EB~~~~~~EB~~~~~~EB~~~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string plain = PlainOf(c.scrambled, key);
        EXPECT_EQ(ScramblePassword(plain, kScramble, key), c.stored);
        EXPECT_EQ(ScramblePassword(c.stored, kUnscramble, key), plain);
        EXPECT_FALSE(ClassicReadsBack(plain, key) && !SpellsAnOwnEscape(c.scrambled));
        // The own form is no classic form of another password, or that one's bytes spell an own escape.
        EXPECT_TRUE(!IsClassicFormReadRight(c.stored) || SpellsAnOwnEscape(ClassicUnescape(c.stored)));
    }
    const std::string spelled = PlainOf("~~~EB~~~", key);
    ASSERT_EQ(ClassicRead(ClassicWrite(spelled, key), key), spelled);
    EXPECT_EQ(ScramblePassword(ClassicWrite(spelled, key), kUnscramble, key), PlainOf("~", key));
}

// What must hold for every password, as the classic writer and reader define the form: where the classic
// reader reads the classic form back (and its scrambled bytes spell no own escape text), Korvane writes
// exactly that form and reads it back; elsewhere its own form, which it reads back and which is no classic
// form of another password read right, unless that password's scrambled bytes spell an own escape text.
std::string BreaksARule(const std::string& plain, const std::string& key) {
    const std::string stored = ScramblePassword(plain, kScramble, key);
    if (stored.find_first_of(kNeverStored) != std::string::npos)
        return "holds a character a value cannot hold: " + stored;
    if (ScramblePassword(stored, kUnscramble, key) != plain)
        return "reads back otherwise: " + stored;
    const std::string classic = ClassicWrite(plain, key);
    if (ClassicReadsBack(plain, key) && !SpellsAnOwnEscape(ClassicByteStep(plain, key, true))) {
        if (stored != classic)
            return "not the classic form " + classic + ": " + stored;
    } else if (IsClassicFormReadRight(stored) && !SpellsAnOwnEscape(ClassicUnescape(stored))) {
        return "own form taken for a classic one: " + stored;
    }
    return {};
}

// Thousands of passwords on several keys: printable and random ones, long printable ones (whose counter
// grows large enough for printable text to scramble into escape letters and digits), and ones whose
// scrambled bytes are heavy in tildes and escape texts.
TEST(ScramblePassword, EveryPasswordKeepsTheThreeRules) {
    const std::string pieces[] = {"~", "~~", "~~~E", "~~~E2~~", "~~~EB", "E1", "E5",       "EB",      "EC",
                                  "[", "]",  ".",    ";",       "x",     "\n", "~~~E1~~~", "~~~EB~~~"};
    std::mt19937 random(24);
    auto printable = [&](std::size_t length) {
        std::string text(length, ' ');
        for (char& c : text)
            c = static_cast<char>(' ' + random() % 95);
        return text;
    };
    struct Counts {
        int classic = 0, own = 0, onePassWouldMisread = 0;
    } counts;
    for (const std::string key : {"1234567890", "3105053569", "7777770000", "-214483648"}) {
        for (int n = 0; n < 4000; ++n) {
            std::string plain;
            switch (n % 4) {
                case 0:
                    plain = printable(1 + random() % 24);
                    break;
                case 1:
                    plain.resize(1 + random() % 24);
                    for (char& c : plain)
                        c = static_cast<char>(random());
                    break;
                case 2:
                    plain = printable(76);
                    break;
                default: {
                    std::string scrambled;
                    for (int count = 1 + random() % 8; count > 0; --count)
                        scrambled += pieces[random() % std::size(pieces)];
                    plain = PlainOf(scrambled, key);
                }
            }
            const std::string broken = BreaksARule(plain, key);
            ASSERT_EQ(broken, "") << "key " << key << ", password " << testing::PrintToString(plain);
            const std::string stored = ScramblePassword(plain, kScramble, key);
            stored == ClassicWrite(plain, key) ? ++counts.classic : ++counts.own;
            const std::string scrambled = ClassicByteStep(plain, key, true);
            if (ClassicReadsBack(plain, key) && !SpellsAnOwnEscape(scrambled))
                counts.onePassWouldMisread += OnePassReading(ClassicWrite(plain, key)) != scrambled;
        }
    }
    EXPECT_GT(counts.classic, 8000);
    EXPECT_GT(counts.own, 1000);
    EXPECT_GT(counts.onePassWouldMisread, 40)
        << "the sample holds classic forms that a one-pass reader misreads";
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
