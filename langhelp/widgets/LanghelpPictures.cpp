/*
 * Draws the program's pictures at run time with QPainter on transparent square pixmaps, so they
 * need no image files. Private helpers give the blank canvas, a globe and a centred bold letter,
 * and the public functions build on them. Each icon holds a 32 and a 16 pixel rendering, so each
 * place can take the size it shows.
 */
#include "LanghelpPictures.h"

#include <QFont>
#include <QPainter>

namespace korvane {

namespace {

QPixmap Blank(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Globe(QPainter& p, const QRectF& area) {
    p.setPen(QPen(QColor(30, 80, 190), 1.5));
    p.setBrush(QColor(120, 170, 230));
    p.drawEllipse(area);
    p.setBrush(Qt::NoBrush);
    // The same circle narrowed by 30% of its width on each side gives a meridian; for a 23 pixel
    // area it is 9.2 pixels wide.
    p.drawEllipse(area.adjusted(area.width() * 0.3, 0, -area.width() * 0.3, 0));
    p.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
}

void Letter(QPainter& p, const QRectF& area, const QString& text, const QColor& colour) {
    QFont font;
    // The glyph is 70% of the area's height, cut to whole pixels: 22 for a 32 pixel icon and 11
    // for a 16 pixel one.
    font.setPixelSize(static_cast<int>(area.height() * 0.7));
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(area, Qt::AlignCenter, text);
}

QPixmap HelpPicture(int side) {
    QPixmap pixmap = Blank(side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 190));
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    Letter(p, QRectF(0, 0, side, side), "?", Qt::white);
    return pixmap;
}

QPixmap GatewayPicture(int side) {
    QPixmap pixmap = Blank(side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are laid out on a 32 unit grid and scaled, so s is 1 for the 32 pixel picture
    // and 0.5 for the 16 pixel one.
    const qreal s = side / 32.0;
    p.setPen(QPen(QColor(40, 40, 40), 1.5 * s));
    p.setBrush(QColor(230, 170, 20));
    p.drawEllipse(QRectF(3 * s, 9 * s, 13 * s, 13 * s));
    p.drawRect(QRectF(15 * s, 14 * s, 14 * s, 4 * s));
    p.drawRect(QRectF(24 * s, 18 * s, 3 * s, 5 * s));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(7 * s, 13 * s, 5 * s, 5 * s));
    return pixmap;
}

}  // namespace

QPixmap InternetPicture() {
    QPixmap pixmap = Blank(27);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 2 pixels so the 1.5 pixel outline stays inside the 27 pixel canvas.
    Globe(p, QRectF(2, 2, 23, 23));
    return pixmap;
}

QIcon HelpWindowIcon() {
    QIcon icon(HelpPicture(32));
    icon.addPixmap(HelpPicture(16));
    return icon;
}

QPixmap PullToolIcon() {
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(3, 8, 26, 18));
    p.drawLine(QPointF(3, 8), QPointF(16, 19));
    p.drawLine(QPointF(29, 8), QPointF(16, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 150, 50));
    p.drawPolygon(QPolygonF({QPointF(20, 20), QPointF(30, 20), QPointF(25, 29)}));
    return pixmap;
}

QIcon GatewayIcon() {
    QIcon icon(GatewayPicture(32));
    icon.addPixmap(GatewayPicture(16));
    return icon;
}

}  // namespace korvane
