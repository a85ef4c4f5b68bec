#pragma once

#include <QIcon>
#include <QPixmap>

namespace korvane {

// The pictures of the web, help and about windows, drawn by the program itself.
QPixmap InternetPicture();  // 27 x 27, beside the web window's waiting text
QIcon HelpWindowIcon();     // the help window's icon
QPixmap PullToolIcon();     // 32 x 32, the pull tool in the about box
QIcon GatewayIcon();        // 32 x 32 and 16 x 16, the gateway in the about box

}  // namespace korvane
