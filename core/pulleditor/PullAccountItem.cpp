#include "PullAccountItem.h"

#include <QTreeWidgetItem>

namespace korvane {

namespace {

constexpr int kStoredPasswordRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;

}  // namespace

void WritePullAccountItem(QTreeWidgetItem& item, const PullAccountRow& row) {
    item.setText(0, QString::fromStdString(row.server));
    item.setText(1, QString::fromStdString(row.account));
    item.setText(2, QString::fromStdString(row.options));
    // The stored form is bytes that need not be valid UTF-8; a byte array keeps them exactly.
    item.setData(0, kStoredPasswordRole, QByteArray::fromStdString(row.storedPassword));
    item.setData(0, kPictureRole, row.picture);
}

PullAccountRow ReadPullAccountItem(const QTreeWidgetItem& item) {
    PullAccountRow row;
    row.server = item.text(0).toStdString();
    row.account = item.text(1).toStdString();
    row.options = item.text(2).toStdString();
    row.storedPassword = item.data(0, kStoredPasswordRole).toByteArray().toStdString();
    row.picture = item.data(0, kPictureRole).toInt();
    return row;
}

}  // namespace korvane
