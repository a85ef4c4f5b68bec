#pragma once

#include "SettingsView.h"

class QTreeWidgetItem;

namespace korvane {

// A pull-account row as an item of `Oskelt_ListView`: POP server, account name and option string in the
// three columns, the stored password and the picture in data roles of the first column. Whoever writes
// or reads the list's rows goes through these two, so the roles are defined once.
void WritePullAccountItem(QTreeWidgetItem& item, const PullAccountRow& row);
PullAccountRow ReadPullAccountItem(const QTreeWidgetItem& item);

}  // namespace korvane
