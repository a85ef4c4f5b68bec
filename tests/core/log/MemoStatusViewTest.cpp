#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>

#include "MemoStatusView.h"

namespace korvane {
namespace {

TEST(MemoStatusView, OneBlockPerLogLineAlsoWhenALineHoldsALineFeed) {
    LogBuffer buffer;
    buffer.append({"before"});
    QPlainTextEdit memo;
    BindMemoStatus(buffer, memo);
    buffer.append({"first", "\nsecond", "third"});
    EXPECT_EQ(memo.document()->blockCount(), 4);
    EXPECT_EQ(memo.document()->findBlockByNumber(2).text(), QString(QChar(QChar::LineSeparator)) + "second");

    buffer.limitTo(2);
    EXPECT_EQ(memo.document()->blockCount(), 2);
    EXPECT_EQ(memo.document()->firstBlock().text(), QString(QChar(QChar::LineSeparator)) + "second");

    buffer.clear();
    EXPECT_TRUE(memo.document()->isEmpty());
}

}  // namespace
}  // namespace korvane
