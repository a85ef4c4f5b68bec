/*
 * Tests LineReader, which pulls bytes through a receive function and hands out a line in pieces of
 * at most size - 1 bytes. Each piece is marked terminated when a CR LF ended it. A table of inputs
 * is read in one receive, split at every position and one byte per receive, and must give the same
 * pieces each time. Other tests cover reads after the end, a size of one, and random inputs whose
 * pieces must join back to the received bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "LineReader.h"

namespace korvane::oskelt {
namespace {

// Hands the input out in the given chunks, one receive each, then reports the peer's close.
LineReader::Receive Chunks(std::vector<std::string> chunks) {
    // Shared, so every copy of the returned function draws from the same queue.
    auto queue = std::make_shared<std::deque<std::string>>(chunks.begin(), chunks.end());
    return [queue](char* into, std::size_t capacity) -> long {
        if (queue->empty())
            return 0;
        std::string& front = queue->front();
        // A chunk larger than the capacity is handed out over several receives. Returning 0 once
        // the queue is empty stands for the peer's close.
        const std::size_t n = std::min(capacity, front.size());
        std::memcpy(into, front.data(), n);
        front.erase(0, n);
        if (front.empty())
            queue->pop_front();
        return static_cast<long>(n);
    };
}

struct Piece {
    std::string bytes;
    bool terminated;
    bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << testing::PrintToString(p.bytes) << (p.terminated ? "/terminated" : "/open");
}

// Reads pieces until a read returns nothing unterminated (the end of data).
std::vector<Piece> ReadAll(LineReader& reader, std::size_t size) {
    std::vector<Piece> pieces;
    // The guard bounds the loop if a reader never reports its end.
    for (int guard = 0; guard < 10000; ++guard) {
        std::string piece;
        bool terminated = false;
        reader.ReadLine(piece, size, terminated);
        // An empty unterminated piece read before the end is kept; only such a read after the end
        // stops the loop.
        if (!terminated && piece.empty() && reader.ended())
            break;
        pieces.push_back({piece, terminated});
    }
    return pieces;
}

struct PieceCase {
    const char* name;
    std::string input;
    std::vector<Piece> pieces;  // with size 256 and CR LF
};

void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Xs(std::size_t n) {
    return std::string(n, 'x');
}

// With size 256 a piece holds at most 255 bytes, and CR LF ends a line only as a pair. 255 x's
// fill a piece before the terminator is seen, so an empty terminated piece follows; 254 x's leave
// room to find it. A CR that cannot be paired inside the piece, or that the close cuts off, stays
// in the bytes. In CR CR LF only the last two bytes terminate. Bare LF, bare CR, NUL and 8-bit
// bytes are data.
const PieceCase kPieceCases[] = {
    {"ShortLine", "+OK ready\r\n", {{"+OK ready", true}}},
    {"EmptyLine", "\r\n", {{"", true}}},
    {"Line255IsAPieceThenAnEmptyEnd", Xs(255) + "\r\n", {{Xs(255), false}, {"", true}}},
    {"Line254WithTerminatorAtTheLimit", Xs(254) + "\r\n", {{Xs(254), true}}},
    {"Line254ThenCrAndAnotherByte", Xs(254) + "\ry\r\n", {{Xs(254) + "\r", false}, {"y", true}}},
    {"Line253ThenTwoCrs", Xs(253) + "\r\r\n", {{Xs(253) + "\r", true}}},
    {"CrCrLfEndsAtTheLastTwo", "abc\r\r\n", {{"abc\r", true}}},
    {"BareLfAndCrStayInTheLine", "a\nb\rc\r\n", {{"a\nb\rc", true}}},
    {"NulBytesAreKept",
     std::string("a\0b\0\r\n\0\r\n", 9),
     {{std::string("a\0b\0", 4), true}, {std::string("\0", 1), true}}},
    {"EightBitBytes", "\xff\xfe\x80\r\n", {{"\xff\xfe\x80", true}}},
    {"Line300InTwoPieces", Xs(300) + "\r\n", {{Xs(255), false}, {Xs(45), true}}},
    {"Line510InPiecesOf255", Xs(510) + "\r\n", {{Xs(255), false}, {Xs(255), false}, {"", true}}},
    {"CloseWithoutTerminator", "+OK", {{"+OK", false}}},
    {"CloseAfterCr", "+OK\r", {{"+OK\r", false}}},
    {"CloseAtTheLimitWithCrBegun", Xs(254) + "\r", {{Xs(254) + "\r", false}}},
    {"SeveralLines", "a\r\nb\r\n.\r\n", {{"a", true}, {"b", true}, {".", true}}},
};

class PieceTable : public testing::TestWithParam<PieceCase> {};

TEST_P(PieceTable, SameAtEverySplitOfTheInput) {
    const PieceCase& c = GetParam();
    {
        LineReader whole(Chunks({c.input}));
        EXPECT_EQ(c.pieces, ReadAll(whole, 256)) << "in one receive";
    }
    // Each split moves the receive boundary, including into the middle of CR LF, and the pieces
    // must not change.
    for (std::size_t at = 1; at < c.input.size(); ++at) {
        LineReader split(Chunks({c.input.substr(0, at), c.input.substr(at)}));
        EXPECT_EQ(c.pieces, ReadAll(split, 256)) << "split at " << at;
    }
    std::vector<std::string> bytes;
    for (char b : c.input)
        bytes.emplace_back(1, b);
    LineReader oneByOne(Chunks(bytes));
    EXPECT_EQ(c.pieces, ReadAll(oneByOne, 256)) << "a byte per receive";
}

INSTANTIATE_TEST_SUITE_P(LineReader, PieceTable, testing::ValuesIn(kPieceCases),
                         [](const testing::TestParamInfo<PieceCase>& info) { return info.param.name; });

TEST(LineReader, AfterTheEndEveryReadReturnsAtOnce) {
    int receives = 0;
    // The first receive gives three bytes with no terminator; every later receive fails.
    LineReader reader([&receives](char* into, std::size_t) -> long {
        if (++receives > 1)
            return -1;  // a failed receive
        std::memcpy(into, "+OK", 3);
        return 3;
    });
    std::string piece;
    bool terminated = true;
    // The read returns the count of bytes put into piece. The failed receive ends the data, so the
    // piece stays unterminated.
    EXPECT_EQ(3u, reader.ReadLine(piece, 256, terminated));
    EXPECT_FALSE(terminated);
    EXPECT_TRUE(reader.ended());
    EXPECT_EQ(0u, reader.ReadLine(piece, 256, terminated));
    EXPECT_EQ("", piece);
    EXPECT_EQ(LineReader::kEnd, reader.GetChar());
    // Two receives: one with data and one that failed. Reads after the end ask the peer for
    // nothing.
    EXPECT_EQ(2, receives);  // nothing more was asked of the peer
}

TEST(LineReader, SizeOneReadsNothing) {
    LineReader reader(Chunks({"abc\r\n"}));
    std::string piece = "old";
    bool terminated = true;
    // Size 1 leaves room for no bytes: piece is cleared, terminated is false and nothing is taken,
    // so the next character is still 'a'.
    EXPECT_EQ(0u, reader.ReadLine(piece, 1, terminated));
    EXPECT_EQ("", piece);
    EXPECT_FALSE(terminated);
    EXPECT_EQ('a', reader.GetChar());
}

TEST(LineReader, PiecesJoinBackToTheReceivedBytes) {
    // A fixed seed makes every round repeat the same way on each run.
    std::mt19937 rng(4242);
    const char alphabet[] = {'a', '\r', '\n', '\0', '.', '\xff'};
    for (int round = 0; round < 300; ++round) {
        std::string input;
        const int length = static_cast<int>(rng() % 200);
        for (int i = 0; i < length; ++i)
            input += alphabet[rng() % sizeof alphabet];
        input += "\r\n";
        // Sizes 2 to 13 give pieces of 1 to 12 bytes, and chunks of 1 to 9 bytes move the receive
        // boundaries.
        const std::size_t size = 2 + rng() % 12;
        std::vector<std::string> chunks;
        for (std::size_t at = 0; at < input.size();) {
            const std::size_t n = 1 + rng() % 9;
            chunks.push_back(input.substr(at, n));
            at += n;
        }
        LineReader reader(Chunks(chunks));
        std::string joined;
        for (const Piece& p : ReadAll(reader, size)) {
            EXPECT_LE(p.bytes.size(), size - 1);
            joined += p.bytes;
            // Adding CR LF back after each terminated piece must rebuild the input exactly. So the
            // reader drops nothing but terminators and adds nothing.
            if (p.terminated)
                joined += "\r\n";
        }
        ASSERT_EQ(input, joined) << "size " << size;
    }
}

}  // namespace
}  // namespace korvane::oskelt
