#pragma once

#include <initializer_list>

class QTreeWidget;

namespace korvane {

// The columns of `list` named here share the list's width among themselves as it changes; the others keep
// the width they are given. However narrow the window gets, the list keeps room for every caption: it
// never asks for less than the columns that size themselves need for their captions, the others' widths,
// its frame and a scroll bar.
void LetColumnsSizeThemselves(QTreeWidget& list, std::initializer_list<int> columns);
// Asks again what the captions need, after something the list does not hear of (a new look) changed it.
void KeepRoomForCaptions(QTreeWidget& list);

}  // namespace korvane
