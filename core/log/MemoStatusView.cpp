#include "MemoStatusView.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace korvane {

namespace {

QString Displayed(const std::string& line) {
    QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    text.replace(QChar('\n'), QChar(QChar::LineSeparator));
    return text;
}

}  // namespace

void BindMemoStatus(LogBuffer& buffer, QPlainTextEdit& memo) {
    memo.clear();
    QPlainTextEdit* view = &memo;
    LogBuffer::Observer observer;
    observer.appended = [view](const std::vector<std::string>& added) {
        for (const auto& line : added)
            view->appendPlainText(Displayed(line));
    };
    observer.droppedFromFront = [view](std::size_t count) {
        if (static_cast<int>(count) >= view->document()->blockCount()) {
            view->clear();
            return;
        }
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, static_cast<int>(count));
        cursor.removeSelectedText();
    };
    observer.cleared = [view] { view->clear(); };
    buffer.setObserver(std::move(observer));
    for (const auto& line : buffer.lines())
        memo.appendPlainText(Displayed(line));
}

}  // namespace korvane
