#include "WholeCaption.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace korvane {

namespace {

// Wide enough for no style's smallest button width to count.
constexpr int kWideContent = 1000;
// Between a button's picture and its caption, as the styles draw them.
constexpr int kPictureGap = 4;

}  // namespace

int WholeCaptionWidth(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QFontMetrics metrics = button.fontMetrics();
    int content = metrics.size(Qt::TextShowMnemonic, button.text()).width();
    if (!button.icon().isNull())
        content += button.iconSize().width() + kPictureGap;
    const QSize around = button.style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                                          QSize(kWideContent, metrics.height()), &button);
    return content + around.width() - kWideContent;
}

int ButtonWidthByRule(const QPushButton& button, const QFont& font, int padding) {
    return std::max(QFontMetrics(font).horizontalAdvance(button.text()) + padding, WholeCaptionWidth(button));
}

}  // namespace korvane
