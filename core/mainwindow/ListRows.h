#pragma once

class QAbstractItemView;

namespace korvane {

// How many rows the window's lists keep room for: where the screen allows, a list shows that many whole,
// or all it holds, and scrolls only beyond them.
inline constexpr int kRowsInSight = 3;

// Gives `list` the height that shows `rows` rows of one line beside a picture, below its column captions,
// as its current look and font draw them. A list's smallest height is otherwise its scroll bar's, which a
// page laid out at its smallest size would give it, leaving a row half cut while the screen has room.
// Asked again after a new look or new texts.
void KeepRoomForRows(QAbstractItemView& list, int rows);

}  // namespace korvane
