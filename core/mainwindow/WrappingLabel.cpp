#include "WrappingLabel.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace korvane {

namespace {

constexpr int kLinesOfOneParagraph = 2;
constexpr int kWidthStep = 4;

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
}

QSize WrappingLabel::minimumSizeHint() const {
    const QString shown = text();
    if (shown.isEmpty())
        return QLabel::minimumSizeHint();
    const QFontMetrics metrics(font());
    const QStringList paragraphs = shown.split(QChar('\n'));
    int widest = 0;
    // A word is never broken: the label is at least as wide as its longest.
    int longestWord = 0;
    for (const QString& paragraph : paragraphs) {
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
        for (const QString& word : paragraph.split(QChar(' '), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    }
    // The label's own margins and frame come on top of the text's width.
    const QMargins margins = contentsMargins();
    const int extra =
        margins.left() + margins.right() + 2 * (frameWidth() + margin()) + std::max(indent(), 0);
    // A text that breaks its own lines keeps them; a text of one line may take two.
    const int lines = paragraphs.size() == 1 ? kLinesOfOneParagraph : static_cast<int>(paragraphs.size());
    const int allowed = lines * metrics.lineSpacing();
    int width = std::max(paragraphs.size() == 1 ? widest / kLinesOfOneParagraph : widest, longestWord);
    while (width < widest &&
           metrics.boundingRect(0, 0, width, 1 << 20, Qt::TextWordWrap, shown).height() > allowed)
        width += kWidthStep;
    width = std::min(width, widest) + extra;
    return {width, heightForWidth(width)};
}

}  // namespace korvane
