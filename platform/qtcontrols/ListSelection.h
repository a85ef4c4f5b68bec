#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace korvane {

// Leaves a list with no selected and no current row. Call it after taking a row out of a list: the list
// moves its current row to a neighbour by itself and selects it, so the next Del or Remove would take a
// row the user never chose.
inline void ClearSelectionAndCurrent(QAbstractItemView& list) {
    list.selectionModel()->clear();
}

}  // namespace korvane
