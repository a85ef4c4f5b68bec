#pragma once

#include <QIcon>
#include <QPixmap>

#include "TrayHost.h"

namespace korvane {

// The nine 16 x 16 pictures of the tray icon, drawn by the program: a letter whose colour tells the
// pull state (a job runs: blue; timer on: green; timer off: grey) and a corner mark that tells the
// gateway state (sending: red; waiting: amber; inactive: none).
QPixmap TrayPixmap(TrayPicture picture);

// The program's own picture, the same letter in several sizes: the icon of its windows.
QIcon ProgramIcon();

}  // namespace korvane
