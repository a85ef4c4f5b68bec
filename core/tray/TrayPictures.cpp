#include "TrayPictures.h"

#include <QFont>
#include <QPainter>

namespace korvane {

QPixmap TrayPixmap(TrayPicture picture) {
    const int index = static_cast<int>(picture);
    const int pullState = index / 3;
    const int gatewayState = index % 3;
    static const QColor kPullColours[] = {QColor(30, 90, 200), QColor(30, 150, 60), QColor(120, 120, 120)};
    static const QColor kGatewayColours[] = {QColor(220, 40, 40), QColor(240, 170, 0)};

    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPullColours[pullState]);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "K");
    if (gatewayState < 2) {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(kGatewayColours[gatewayState]);
        painter.drawEllipse(QRectF(9.5, 9.5, 6, 6));
    }
    return pixmap;
}

}  // namespace korvane
