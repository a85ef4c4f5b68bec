/*
 * Checks the copy-data record codec. Encoding writes an eight-byte header before the data: first
 * dwData, then the data size, both little-endian. Decoding reads a byte prefix and reports
 * Incomplete, Complete or Invalid. CommandText then reads a command from the decoded data. The
 * table cases run as gtest value-parameterised suites, each test named after its case.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CopyDataRecord.h"

namespace korvane {
namespace {

using namespace std::string_literals;

TEST(CopyDataRecord, StopCommandHasTheRecordShapeOnTheWire) {
    // The size counts the terminating zero, so "stop" becomes a dwData of 0 and a size of 5,
    // followed by the five data bytes.
    const std::string bytes = EncodeCopyData(CommandRecord("stop"));
    EXPECT_EQ(bytes, "\x00\x00\x00\x00\x05\x00\x00\x00stop\x00"s);
}

TEST(CopyDataRecord, NumbersAreLittleEndianWhateverTheirSize) {
    CopyDataRecord record;
    record.dwData = 0x01020304;
    // A size above 255 exposes the byte order: 0x0102 must come out as 02 01 00 00, not only as
    // its low byte.
    record.data = std::string(0x0102, 'x');
    const std::string bytes = EncodeCopyData(record);
    EXPECT_EQ(bytes.substr(0, 8), "\x04\x03\x02\x01\x02\x01\x00\x00"s);
    const DecodedCopyData decoded = DecodeCopyData(bytes);
    ASSERT_EQ(decoded.status, DecodeStatus::Complete);
    EXPECT_EQ(decoded.record.dwData, 0x01020304u);
    EXPECT_EQ(decoded.record.data, record.data);
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    DecodeStatus status;
    std::string data;
};

// Lets gtest print a case by its name instead of dumping its raw byte strings.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeCopyDataTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCopyDataTest, ReadsOneRecordOrSaysWhyNot) {
    const DecodedCopyData decoded = DecodeCopyData(GetParam().bytes);
    EXPECT_EQ(decoded.status, GetParam().status);
    // Data is compared only for Complete, since the other verdicts carry no record.
    if (GetParam().status == DecodeStatus::Complete) {
        EXPECT_EQ(decoded.record.data, GetParam().data);
    }
}

// A header alone stays Incomplete until every announced byte has arrived, and bytes beyond the
// announced size are ignored. The last three cases bracket the limit: 00 00 01 00 announces 65536
// bytes and waits for them, while 65537 or 0xFFFFFFFF is Invalid at once, before any body is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCopyDataTest,
    ::testing::Values(
        DecodeCase{"Empty", "", DecodeStatus::Incomplete, ""},
        DecodeCase{"HalfHeader", "\0\0\0\0\5\0"s, DecodeStatus::Incomplete, ""},
        DecodeCase{"HeaderOnly", "\0\0\0\0\5\0\0\0"s, DecodeStatus::Incomplete, ""},
        DecodeCase{"ShortBody", "\0\0\0\0\5\0\0\0sto"s, DecodeStatus::Incomplete, ""},
        DecodeCase{"Whole", "\0\0\0\0\5\0\0\0stop\0"s, DecodeStatus::Complete, "stop\0"s},
        DecodeCase{"TrailingBytesIgnored", "\0\0\0\0\4\0\0\0stopXYZ"s, DecodeStatus::Complete, "stop"},
        DecodeCase{"ZeroSize", "\0\0\0\0\0\0\0\0"s, DecodeStatus::Complete, ""},
        DecodeCase{"LargestAllowedAnnounced", "\0\0\0\0\0\0\1\0"s, DecodeStatus::Incomplete, ""},
        DecodeCase{"TooLargeAnnounced", "\0\0\0\0\1\0\1\0"s, DecodeStatus::Invalid, ""},
        DecodeCase{"HugeAnnounced", "\0\0\0\0\xff\xff\xff\xff"s, DecodeStatus::Invalid, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CommandCase {
    const char* name;
    std::string data;
    std::string text;
    bool isStop;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandTextTest : public ::testing::TestWithParam<CommandCase> {};

// CommandText stops at the first zero byte or after 260 characters, whichever comes first, and
// keeps case and blanks. So 256 blanks plus "stop" is exactly 260 characters and survives whole,
// yet it is not the stop command.
TEST_P(CommandTextTest, TakesTheTextUpToItsZeroByteAndAtMost260Characters) {
    CopyDataRecord record;
    record.data = GetParam().data;
    const std::string text = CommandText(record);
    EXPECT_EQ(text, GetParam().text);
    // Stop is recognised only by exact comparison, so capitals, trailing characters or leading
    // blanks never count as stop.
    EXPECT_EQ(text == "stop", GetParam().isStop);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandTextTest,
    ::testing::Values(CommandCase{"Stop", "stop\0"s, "stop", true},
                      CommandCase{"StopWithoutZero", "stop", "stop", true},
                      CommandCase{"Capitalised", "Stop\0"s, "Stop", false},
                      CommandCase{"Capitals", "STOP\0"s, "STOP", false},
                      CommandCase{"TrailingCharacters", "stop!\0"s, "stop!", false},
                      CommandCase{"StopThenMoreAfterZero", "stop\0junk"s, "stop", true},
                      CommandCase{"Empty", "", "", false}, CommandCase{"ZeroFirst", "\0stop"s, "", false},
                      CommandCase{"CutAt260", std::string(300, 'a'), std::string(260, 'a'), false},
                      CommandCase{"StopAfter256Blanks", std::string(256, ' ') + "stop",
                                  std::string(256, ' ') + "stop", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
