/*
 * Hands a path or address to Qt's desktop services.
 */
#include "Opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace korvane {

void DesktopOpener::open(const std::string& fileOrAddress) {
    const QString target = QString::fromStdString(fileOrAddress);
    // A leading slash marks a local file; anything else is parsed as an address.
    const QUrl url = target.startsWith('/') ? QUrl::fromLocalFile(target) : QUrl(target);
    QDesktopServices::openUrl(url);
}

}  // namespace korvane
