#include "MemoStatusView.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <memory>

namespace korvane {

namespace {

QString Displayed(const std::string& line) {
    QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    text.replace(QChar('\n'), QChar(QChar::LineSeparator));
    return text;
}

// Brings the text box up to the buffer's lines. The log writer lets pending window messages run before each
// line it takes, and with the data log on that is thousands of times a second: a text box changed in
// between would be laid out and painted again at every one of them. So the changes are gathered and shown
// together, a few times a second.
class MemoRefresh final : public QObject {
public:
    MemoRefresh(LogBuffer& buffer, QPlainTextEdit& memo) : QObject(&memo), buffer_(buffer), memo_(memo) {
        timer_.setSingleShot(true);
        timer_.setInterval(kRefreshMs);
        connect(&timer_, &QTimer::timeout, this, &MemoRefresh::show);
    }

    void appended(std::size_t count) {
        appended_ += count;
        schedule();
    }
    void dropped(std::size_t count) {
        dropped_ += count;
        schedule();
    }
    void cleared() {
        timer_.stop();
        appended_ = 0;
        dropped_ = 0;
        memo_.clear();
    }

    // The text box shows exactly the buffer's lines afterwards.
    void show() {
        timer_.stop();
        const int shown = memo_.document()->isEmpty() ? 0 : memo_.document()->blockCount();
        const std::size_t kept = shown > static_cast<int>(dropped_) ? shown - dropped_ : 0;
        if (kept == 0 || kept + appended_ != buffer_.size()) {
            rebuild();
        } else {
            QTextCursor cursor(memo_.document());
            cursor.beginEditBlock();
            if (dropped_ > 0) {
                cursor.movePosition(QTextCursor::Start);
                cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                                    static_cast<int>(dropped_));
                cursor.removeSelectedText();
            }
            if (appended_ > 0) {
                cursor.movePosition(QTextCursor::End);
                cursor.insertText("\n" + Lines(buffer_.size() - appended_));
            }
            cursor.endEditBlock();
        }
        appended_ = 0;
        dropped_ = 0;
        // The newest lines stay in view, as each append would have kept them.
        memo_.verticalScrollBar()->setValue(memo_.verticalScrollBar()->maximum());
    }

    static constexpr int kRefreshMs = 100;

private:
    // Not started again by later changes, so a steady stream of lines still shows every interval.
    void schedule() {
        if (!timer_.isActive())
            timer_.start();
    }

    QString Lines(std::size_t from) const {
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(buffer_.size() - from));
        for (std::size_t i = from; i < buffer_.size(); ++i)
            lines.append(Displayed(buffer_.lines()[i]));
        return lines.join(QChar('\n'));
    }

    void rebuild() {
        if (buffer_.size() == 0) {
            memo_.clear();
            return;
        }
        memo_.setPlainText(Lines(0));
    }

    LogBuffer& buffer_;
    QPlainTextEdit& memo_;
    QTimer timer_;
    std::size_t appended_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace

void BindMemoStatus(LogBuffer& buffer, QPlainTextEdit& memo) {
    // The log is read-only and keeps thousands of lines a minute: an undo history would keep them all.
    memo.setUndoRedoEnabled(false);
    auto* refresh = new MemoRefresh(buffer, memo);
    LogBuffer::Observer observer;
    observer.appended = [refresh](std::size_t count) { refresh->appended(count); };
    observer.droppedFromFront = [refresh](std::size_t count) { refresh->dropped(count); };
    observer.cleared = [refresh] { refresh->cleared(); };
    buffer.setObserver(std::move(observer));
    refresh->show();
}

}  // namespace korvane
