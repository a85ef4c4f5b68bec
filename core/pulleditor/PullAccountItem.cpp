#include "PullAccountItem.h"

#include <QTreeWidgetItem>

#include "StoredText.h"

namespace korvane {

namespace {

constexpr int kStoredPasswordRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;

}  // namespace

void WritePullAccountItem(QTreeWidgetItem& item, const PullAccountRow& row) {
    SetStoredText(item, 0, row.server);
    SetStoredText(item, 1, row.account);
    SetStoredText(item, 2, row.options);
    // The stored form is bytes that need not be valid UTF-8; a byte array keeps them exactly.
    item.setData(0, kStoredPasswordRole, QByteArray::fromStdString(row.storedPassword));
    item.setData(0, kPictureRole, row.picture);
}

PullAccountRow ReadPullAccountItem(const QTreeWidgetItem& item) {
    PullAccountRow row;
    row.server = StoredText(item, 0);
    row.account = StoredText(item, 1);
    row.options = StoredText(item, 2);
    row.storedPassword = item.data(0, kStoredPasswordRole).toByteArray().toStdString();
    row.picture = item.data(0, kPictureRole).toInt();
    return row;
}

}  // namespace korvane
