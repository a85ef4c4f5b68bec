/*
 * Draws the tray and window pictures at run time rather than loading image files. TrayPixmap
 * splits a picture's number into a row, which picks the letter colour, and a column, which picks
 * the corner mark. LetterPicture paints both onto a transparent square. ProgramIcon reuses the
 * first row's colour, without a mark, at four sizes.
 */
#include "TrayPictures.h"

#include <QFont>
#include <QPainter>
#include <optional>

namespace korvane {

namespace {

const QColor kPullColours[] = {QColor(30, 90, 200), QColor(30, 150, 60), QColor(120, 120, 120)};
const QColor kGatewayColours[] = {QColor(220, 40, 40), QColor(240, 170, 0)};

// The program's letter on a rounded square, drawn for `side` pixels; with a corner mark when given.
QPixmap LetterPicture(int side, const QColor& colour, std::optional<QColor> mark) {
    // Every measure is set on a 16-unit grid and scaled by s. For side 32, s is 2, so the square
    // spans pixels 1 to 31 with corner radius 6, the letter is 24 pixels high and the mark covers
    // 19 to 31.
    const qreal s = side / 16.0;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5 * s, 0.5 * s, 15 * s, 15 * s), 3 * s, 3 * s);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(static_cast<int>(12 * s));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, "K");
    if (mark) {
        painter.setPen(QPen(Qt::white, s));
        painter.setBrush(*mark);
        painter.drawEllipse(QRectF(9.5 * s, 9.5 * s, 6 * s, 6 * s));
    }
    return pixmap;
}

}  // namespace

QPixmap TrayPixmap(TrayPicture picture) {
    const int index = static_cast<int>(picture);
    // The number is read as row * 3 + column: 5 gives pull row 1 and gateway column 2, which gets
    // no mark.
    const int pullState = index / 3;
    const int gatewayState = index % 3;
    return LetterPicture(
        16, kPullColours[pullState],
        gatewayState < 2 ? std::optional<QColor>(kGatewayColours[gatewayState]) : std::nullopt);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int side : {16, 32, 48, 64})
        icon.addPixmap(LetterPicture(side, kPullColours[0], std::nullopt));
    return icon;
}

}  // namespace korvane
