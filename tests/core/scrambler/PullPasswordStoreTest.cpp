/*
 * Tests how a pull account's password is kept in two values. WritePullPassword puts the scrambled
 * password into param2 or param3, chosen by a random bit, and a scrambled decoy of the same length
 * into the other. ReadPullPassword tells the two apart and unscrambles the real one. Every
 * scrambler here takes its key from a FixedCpuId, so the results do not depend on the host.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DecoyText.h"
#include "MachineKey.h"
#include "PullPasswordStore.h"
#include "RandomBit.h"
#include "ScramblerSettings.h"

namespace korvane {
namespace {

// These leaves give the keys "3105053569" and "3395049983", as the machine key test shows.
const CpuIdLeaf1 kThisMachine{0x306C3, 0x02100800, 0x7FFAFBFF, 0xBFEBFBFF};
const CpuIdLeaf1 kOtherMachine{0xA20F10, 0x00000800, 0x7ED8320B, 0x178BFBFF};

// Files written by earlier builds must stay readable, so these values are pinned here; changing them
// here as well is never the fix for this test failing.
TEST(ScramblerSettings, AreTheValuesEveryStoredFileDependsOn) {
    EXPECT_EQ(kFillerDigit, '7');
    EXPECT_EQ(kDecoyText, std::string_view("\x1FKv#9qL!w\x7F"));

    // A pull account as this build writes it for the password "geheim.1" on kThisMachine.
    const FixedCpuId cpu(kThisMachine);
    const PasswordScrambler scrambler(cpu);
    const std::string stored = "\x99\x94\x95\x96\x94\xA1_c";
    EXPECT_EQ(scrambler.Scramble("geheim.1", kScramble), stored);
    // Bit 0 puts the scrambled password into param2 and leaves param3 for the decoy.
    const PullPasswordValues values = WritePullPassword(stored, 0, scrambler);
    EXPECT_EQ(values.param2, stored);
    EXPECT_EQ(values.param3, "Qz\xA3Td\xA5}S");
    EXPECT_EQ(ReadPullPassword(values.param2, values.param3, scrambler), "geheim.1");
}

TEST(DecoyText, RepeatsTheDecoyAndCutsItToTheLength) {
    const std::string decoy(kDecoyText);
    EXPECT_EQ(DecoyText(""), "");
    EXPECT_EQ(DecoyText("a"), decoy.substr(0, 1));
    EXPECT_EQ(DecoyText("0123456789"), decoy);
    EXPECT_EQ(DecoyText("0123456789a"), decoy + decoy.substr(0, 1));
    // The decoy is ten characters long, so 25 characters take it twice and then its first five.
    EXPECT_EQ(DecoyText(std::string(25, 'x')), decoy + decoy + decoy.substr(0, 5));
}

struct ReaderCase {
    const char* what;
    std::string password;
    int randomBit;
};

TEST(PullPasswordStore, TheReaderFindsThePasswordInEitherValue) {
    const FixedCpuId cpu(kThisMachine);
    const PasswordScrambler scrambler(cpu);
    const ReaderCase cases[] = {
        {"password first", "geheim", 0},
        {"password second", "geheim", 1},
        {"escapes, decoy longer than the password, first", "+-.;=[]\"'", 0},
        {"escapes, decoy longer than the password, second", "+-.;=[]\"'", 1},
        {"bytes 0, 10 and 13 after scrambling", "\xD0\xDA\xDD\xD0", 1},
        {"long", std::string(40, 'p'), 0},
        {"empty", "", 0},
        {"empty", "", 1},
    };
    for (const ReaderCase& c : cases) {
        const std::string stored = scrambler.Scramble(c.password, kScramble);
        const PullPasswordValues values = WritePullPassword(stored, c.randomBit, scrambler);
        // The bit picks the slot: 0 means param2 holds the stored password, and 1 means param3
        // does. The other slot holds the scrambled decoy cut to the stored length, which can be
        // longer than the plain password once escapes appear.
        EXPECT_EQ(c.randomBit == 0 ? values.param2 : values.param3, stored) << c.what;
        EXPECT_EQ(scrambler.Scramble(c.randomBit == 0 ? values.param3 : values.param2, kUnscramble),
                  DecoyText(stored))
            << c.what;
        EXPECT_EQ(ReadPullPassword(values.param2, values.param3, scrambler), c.password) << c.what;
    }
}

// Even with bit 1, nothing is written for an empty password. Two empty values read back as the
// empty password rather than as no password.
TEST(PullPasswordStore, AnEmptyPasswordIsWrittenAsTwoEmptyValues) {
    const FixedCpuId cpu(kThisMachine);
    const PasswordScrambler scrambler(cpu);
    const PullPasswordValues values = WritePullPassword("", 1, scrambler);
    EXPECT_EQ(values.param2, "");
    EXPECT_EQ(values.param3, "");
    EXPECT_EQ(ReadPullPassword("", "", scrambler), "");
}

TEST(PullPasswordStore, ValuesWrittenWithAnotherKeyCannotBeRead) {
    const FixedCpuId here(kThisMachine);
    const FixedCpuId there(kOtherMachine);
    const PasswordScrambler writer(there);
    const PasswordScrambler reader(here);
    // The two keys share their first digit, so they differ from the second character on.
    for (const std::string password : {"geheim", "xy", "+-.;=[]\"'", "a much longer password than ten"}) {
        for (const int bit : {0, 1}) {
            const PullPasswordValues values =
                WritePullPassword(writer.Scramble(password, kScramble), bit, writer);
            // The reader returns nullopt rather than a wrongly unscrambled text, whichever slot
            // holds the password.
            EXPECT_EQ(ReadPullPassword(values.param2, values.param3, reader), std::nullopt) << password;
        }
    }
}

TEST(SeededRandomBit, DrawsBothValuesAndNothingElse) {
    SeededRandomBit random;
    int seen[2] = {0, 0};
    // Two hundred draws make it very likely that each value appears at least once. A draw outside
    // 0 and 1 stops the test before it is used to index seen.
    for (int i = 0; i < 200; ++i) {
        const int bit = random.NextBit();
        ASSERT_TRUE(bit == 0 || bit == 1);
        ++seen[bit];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

}  // namespace
}  // namespace korvane
