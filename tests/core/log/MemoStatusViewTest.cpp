#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <string>
#include <vector>

#include "MemoStatusView.h"

namespace korvane {
namespace {

QStringList Shown(const QPlainTextEdit& memo) {
    QStringList blocks;
    if (memo.document()->isEmpty())
        return blocks;
    for (QTextBlock block = memo.document()->firstBlock(); block.isValid(); block = block.next())
        blocks.append(block.text());
    return blocks;
}

QStringList Expected(const LogBuffer& buffer) {
    QStringList lines;
    for (const auto& line : buffer.lines())
        lines.append(QString::fromStdString(line).replace('\n', QChar(QChar::LineSeparator)));
    return lines;
}

// One block per log line, a line feed inside a line shown as a break within its block; the changes between
// two refreshes, whatever they are, leave the text box showing exactly the buffer.
TEST(MemoStatusView, ShowsTheBufferAfterEveryKindOfChange) {
    const struct {
        const char* name;
        std::function<void(LogBuffer&)> change;
    } cases[] = {
        {"lines appended",
         [](LogBuffer& b) {
             b.append({"first", "\nsecond", "third"});
         }},
        {"oldest dropped, new appended",
         [](LogBuffer& b) {
             b.limitTo(2);
             b.append({"fourth"});
         }},
        {"everything shown dropped",
         [](LogBuffer& b) {
             b.append({"a", "b", "c", "d", "e"});
             b.limitTo(2);
         }},
        {"cleared, then appended",
         [](LogBuffer& b) {
             b.clear();
             b.append({"", "after"});
         }},
        {"empty lines only",
         [](LogBuffer& b) {
             b.clear();
             b.append({"", ""});
         }},
    };
    LogBuffer buffer;
    buffer.append({"before"});
    QPlainTextEdit memo;
    BindMemoStatus(buffer, memo);
    EXPECT_EQ(Shown(memo), Expected(buffer));
    EXPECT_FALSE(memo.isUndoRedoEnabled());
    for (const auto& c : cases) {
        c.change(buffer);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(memo) == Expected(buffer); }, 120000)) << c.name;
        EXPECT_EQ(Shown(memo), Expected(buffer)) << c.name;
    }
}

// The log writer lets pending events run before each line: the text box is not changed, and so not painted,
// at every one of them, but a few times a second.
TEST(MemoStatusView, ChangesShowTogetherNotAtEveryLine) {
    LogBuffer buffer;
    QPlainTextEdit memo;
    BindMemoStatus(buffer, memo);
    int changes = 0;
    QObject::connect(memo.document(), &QTextDocument::contentsChanged, [&] { ++changes; });
    for (int i = 0; i < 100; ++i) {
        buffer.append({"line " + std::to_string(i)});
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(memo).size() == 100; }, 120000))
        << "the last 100 lines to show";
    EXPECT_LT(changes, 50);
}

// Clearing is seen at once.
TEST(MemoStatusView, ClearShowsAtOnce) {
    LogBuffer buffer;
    buffer.append({"a", "b"});
    QPlainTextEdit memo;
    BindMemoStatus(buffer, memo);
    buffer.append({"c"});
    buffer.clear();
    EXPECT_TRUE(memo.document()->isEmpty());
}

}  // namespace
}  // namespace korvane
