#pragma once

#include <QPalette>
#include <QString>

namespace korvane {

// One of the program's six looks: a widget style to start from, its colours, and a style sheet that gives
// its frames, tabs, headers and buttons the shape of what it imitates; where the style's own edges of fields
// and boxes would sink into the look's window, the colour they are drawn in instead.
struct Look {
    QString name;
    QString baseStyle;
    QPalette palette;
    QString styleSheet;
    QColor frame = QColor();
};

// Look 0 is the main look, 1 to 5 the additional ones, in the order of the settings page's choice:
// "Lotus Notes", "Mediaplayer10", "MSN", "XP-Blue", "XP-Silver", "Mac-OS". Any other number gives an
// empty look.
inline constexpr int kLookCount = 6;
Look LookNumber(int look);

}  // namespace korvane
