#include "LineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::string_literals;

// A piece as the test keeps it: its bytes copied, since a piece's view holds only until the next call.
struct Kept {
    std::string bytes;
    bool startsLine;
    bool endsLine;
    bool wholeLine() const { return startsLine && endsLine; }
};

std::vector<Kept> Split(LineSplitter& splitter, const std::vector<std::string>& reads) {
    std::vector<Kept> pieces;
    for (const auto& read : reads) {
        splitter.append(read);
        while (auto piece = splitter.next())
            pieces.push_back({std::string(piece->bytes), piece->startsLine, piece->endsLine});
    }
    return pieces;
}

std::vector<std::string> Texts(const std::vector<Kept>& pieces) {
    std::vector<std::string> texts;
    for (const auto& p : pieces)
        texts.push_back(p.bytes);
    return texts;
}

// Only CR LF ends a line; the result is the same wherever the stream was cut into reads.
TEST(LineSplitter, LinesAtEverySplitPosition) {
    const std::string stream = "EHLO a\r\nbare\nLF\r\nbare\rCR\r\nNUL\0byte\r\n\r\n.\r\n"s;
    const std::vector<std::string> lines = {"EHLO a\r\n",     "bare\nLF\r\n", "bare\rCR\r\n",
                                            "NUL\0byte\r\n"s, "\r\n",         ".\r\n"};
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        LineSplitter splitter(1000);
        const auto pieces = Split(splitter, {stream.substr(0, cut), stream.substr(cut)});
        EXPECT_EQ(Texts(pieces), lines) << cut;
        for (const auto& p : pieces)
            EXPECT_TRUE(p.wholeLine());
    }
}

TEST(LineSplitter, ByteByByte) {
    LineSplitter splitter(1000);
    std::vector<std::string> reads;
    for (const char c : "HELO x\r\nQUIT\r\n"s)
        reads.emplace_back(1, c);
    EXPECT_EQ(Texts(Split(splitter, reads)), (std::vector<std::string>{"HELO x\r\n", "QUIT\r\n"}));
}

// A line longer than the cap comes in pieces that together are the line, byte for byte, and the CR LF pair
// is never cut apart.
TEST(LineSplitter, LongLineComesInPiecesAndKeepsItsLineEnd) {
    const size_t cap = 16;
    for (size_t length = 10; length <= 40; ++length) {
        const std::string line = std::string(length, 'x') + "\r\n";
        LineSplitter splitter(cap);
        const auto pieces = Split(splitter, {line + "next\r\n"});
        ASSERT_GE(pieces.size(), 2u);
        std::string joined;
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            joined += pieces[i].bytes;
            EXPECT_LE(pieces[i].bytes.size(), cap);
            EXPECT_EQ(pieces[i].startsLine, i == 0);
            EXPECT_EQ(pieces[i].endsLine, i + 2 == pieces.size());
        }
        EXPECT_EQ(joined, line) << length;
        EXPECT_TRUE(pieces[pieces.size() - 2].bytes.ends_with("\r\n"));
        EXPECT_EQ(pieces.back().bytes, "next\r\n");
        EXPECT_TRUE(pieces.back().wholeLine());
    }
}

TEST(LineSplitter, RestWithoutLineEnd) {
    LineSplitter splitter(100);
    const auto pieces = Split(splitter, {"DATA\r\npartial"});
    EXPECT_EQ(Texts(pieces), std::vector<std::string>{"DATA\r\n"});
    const auto rest = splitter.takeRest();
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->bytes, "partial");
    EXPECT_FALSE(rest->endsLine);
    EXPECT_FALSE(splitter.takeRest());
}

// Bytes that arrive while a piece is being handled (a report lets other events run) leave the piece as it
// was, however much they are, and follow it in order.
TEST(LineSplitter, PieceStaysWhileMoreArrives) {
    LineSplitter splitter(100);
    splitter.append("MAIL FROM:<a@b>\r\nRCPT");
    const auto first = splitter.next();
    ASSERT_TRUE(first);
    splitter.append(" TO:<c@d>\r\n" + std::string(100000, 'x') + "\r\n");
    EXPECT_EQ(first->bytes, "MAIL FROM:<a@b>\r\n");
    const auto second = splitter.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes, "RCPT TO:<c@d>\r\n");
    EXPECT_EQ(splitter.buffered(), 100002u);
}

}  // namespace
}  // namespace korvane
