/*
 * Checks SmtpLineEncoder::Append, which appends content pieces to a wire string as SMTP data
 * lines. Each piece says whether it starts a line and whether the line ends after it. The table
 * shows a bare CR or LF becoming CR LF, and a dot at the start of a line after such a break being
 * doubled. It also shows a leading ".." kept as it is and a single leading dot before other text
 * taken off, while a line that is just "." passes unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SmtpLineEncoder.h"

namespace korvane::oskelt {
namespace {

// first marks the start of a new line; terminated means CR LF follows this piece.
struct PieceIn {
    std::string bytes;
    bool first;
    bool terminated;
};

struct EncoderCase {
    const char* name;
    std::vector<PieceIn> pieces;
    std::string wire;
};

// LfCr traced: the LF ends one empty line, the CR ends a second, and the terminator adds a third
// CR LF. In BareCrEndsAPieceThenADot, the CR ends the line, so ".x" starts one even though first
// is false.
TEST(SmtpLineEncoder, Table) {
    const EncoderCase cases[] = {
        {"PlainLine", {{"hello", true, true}}, "hello\r\n"},
        {"StuffedLineStaysAsItIs", {{"..x", true, true}}, "..x\r\n"},
        {"EndLine", {{".", true, true}}, ".\r\n"},
        {"BareLf", {{"a\nb", true, true}}, "a\r\nb\r\n"},
        {"BareCr", {{"a\rb", true, true}}, "a\r\nb\r\n"},
        {"DotAfterBareLfIsDoubled", {{"a\n.", true, true}}, "a\r\n..\r\n"},
        {"DotNotAtALineStartStays", {{"a\nb.c", true, true}}, "a\r\nb.c\r\n"},
        {"CrAtTheEndOfTheContent", {{"abc\r", true, true}}, "abc\r\n\r\n"},
        {"LfCr", {{"\n\r", true, true}}, "\r\n\r\n\r\n"},
        {"PiecesOfOneLine", {{"abc", true, false}, {"def", false, true}}, "abcdef\r\n"},
        {"SecondPieceDotIsNoLineStart", {{"abc", true, false}, {".", false, true}}, "abc.\r\n"},
        {"BareCrEndsAPieceThenADot", {{"abc\r", true, false}, {".x", false, true}}, "abc\r\n..x\r\n"},
        {"NewLineForgetsTheLastBreak", {{"a\n", true, true}, {".", true, true}}, "a\r\n\r\n.\r\n"},
        {"LoneDotIsTheServersAndComesOff", {{".x", true, true}}, "x\r\n"},
        {"UnstuffedDotBeforeBareLfNeverEndsTheData", {{".\nMAIL", true, true}}, "\r\nMAIL\r\n"},
        {"UnstuffedDotBeforeBareCrNeverEndsTheData", {{".\rRCPT", true, true}}, "\r\nRCPT\r\n"},
        {"StuffedDotBeforeBareLf", {{"..\nx", true, true}}, "..\r\nx\r\n"},
        {"LoneDotStartingALongLine", {{".abc", true, false}, {"def", false, true}}, "abcdef\r\n"},
        {"NulAndEightBit", {{std::string("\0\xff\x80", 3), true, true}}, std::string("\0\xff\x80\r\n", 5)},
    };
    for (const EncoderCase& c : cases) {
        // A fresh encoder for each case, since it carries line state from one piece to the next.
        SmtpLineEncoder encoder;
        std::string wire;
        for (const PieceIn& p : c.pieces)
            encoder.Append(wire, p.bytes, p.first, p.terminated);
        EXPECT_EQ(c.wire, wire) << c.name;
    }
}

}  // namespace
}  // namespace korvane::oskelt
