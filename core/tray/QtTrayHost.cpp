/*
 * Shows the tray icon through QSystemTrayIcon and forwards double clicks to the registered event.
 * A one-second timer polls whether a notification area exists. It calls hostAppeared only when the
 * area changes from absent to present, so the owner can add the icon again. An event without a
 * handler is skipped.
 */
#include "QtTrayHost.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "TrayPictures.h"

namespace korvane {

QtTrayHost::QtTrayHost(QObject* parent)
    : QObject(parent),
      icon_(new QSystemTrayIcon(this)),
      hostPresent_(QSystemTrayIcon::isSystemTrayAvailable()) {
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick && events_.doubleClicked)
            events_.doubleClicked();
    });
    connect(&watch_, &QTimer::timeout, this, &QtTrayHost::watchHost);
    watch_.start(1000);
}

QtTrayHost::~QtTrayHost() = default;

void QtTrayHost::setContextMenu(QMenu* menu) {
    icon_->setContextMenu(menu);
}

bool QtTrayHost::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayHost::add(TrayPicture picture, const std::string& tip) {
    icon_->setIcon(QIcon(TrayPixmap(picture)));
    icon_->setToolTip(QString::fromStdString(tip));
    icon_->show();
}

void QtTrayHost::modify(TrayPicture picture) {
    icon_->setIcon(QIcon(TrayPixmap(picture)));
}

// Hiding keeps the icon object, its picture and its tip, so a later add can show it again.
void QtTrayHost::remove() {
    icon_->hide();
}

void QtTrayHost::watchHost() {
    const bool present = QSystemTrayIcon::isSystemTrayAvailable();
    // For polls that read absent, absent, present, the event fires once, on the third poll.
    const bool appeared = present && !hostPresent_;
    hostPresent_ = present;
    if (appeared && events_.hostAppeared)
        events_.hostAppeared();
}

}  // namespace korvane
