#pragma once

#include <QObject>
#include <QTimer>

#include "TrayHost.h"

class QMenu;
class QSystemTrayIcon;

namespace korvane {

// The tray icon over the desktop's notification area. A right click opens the given menu; the
// notification area is watched so that the icon comes back when the desktop's panel restarts.
class QtTrayHost final : public QObject, public TrayHost {
    Q_OBJECT

public:
    explicit QtTrayHost(QObject* parent = nullptr);
    ~QtTrayHost() override;

    void setContextMenu(QMenu* menu);

    bool available() override;
    void add(TrayPicture picture, const std::string& tip) override;
    void modify(TrayPicture picture) override;
    void remove() override;
    void setEvents(Events events) override { events_ = std::move(events); }

private:
    void watchHost();

    QSystemTrayIcon* icon_;
    QTimer watch_;
    bool hostPresent_;
    Events events_;
};

}  // namespace korvane
