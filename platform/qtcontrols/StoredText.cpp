#include "StoredText.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QTreeWidgetItem>
#include <QVariant>

namespace korvane {

namespace {

// Properties of a control: the bytes set last, and the text it showed for them.
constexpr const char* kBytesProperty = "korvaneStoredBytes";
constexpr const char* kShownProperty = "korvaneShownText";

// The data role of a row's bytes, per column, clear of the roles the lists use for their pictures and
// passwords.
constexpr int kBytesRole = Qt::UserRole + 0x40;

QByteArray Bytes(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void Remember(QObject& control, std::string_view bytes, const QString& shown) {
    control.setProperty(kBytesProperty, Bytes(bytes));
    control.setProperty(kShownProperty, shown);
}

std::optional<std::string> Recall(const QObject& control, const QString& shownNow) {
    const QVariant bytes = control.property(kBytesProperty);
    if (!bytes.isValid() || control.property(kShownProperty).toString() != shownNow)
        return std::nullopt;
    return ToStd(bytes.toByteArray());
}

}  // namespace

QString ShownText(std::string_view bytes) {
    const QByteArray raw = Bytes(bytes);
    QString text = QString::fromUtf8(raw);
    if (text.toUtf8() != raw)
        text = QString::fromLatin1(raw);
    return text;
}

void SetStoredText(QLineEdit& edit, std::string_view bytes) {
    edit.setText(ShownText(bytes));
    // What the edit holds now, which a length limit of the edit may have cut.
    Remember(edit, bytes, edit.text());
}

std::optional<std::string> KeptText(const QLineEdit& edit) {
    return Recall(edit, edit.text());
}

std::string StoredText(const QLineEdit& edit) {
    if (std::optional<std::string> kept = KeptText(edit))
        return std::move(*kept);
    return edit.text().toStdString();
}

void SetStoredText(QLabel& label, std::string_view bytes) {
    label.setText(ShownText(bytes));
    Remember(label, bytes, label.text());
}

std::string StoredText(const QLabel& label) {
    return Recall(label, label.text()).value_or(label.text().toStdString());
}

void SetStoredText(QTreeWidgetItem& item, int column, std::string_view bytes) {
    item.setText(column, ShownText(bytes));
    item.setData(column, kBytesRole, Bytes(bytes));
}

std::string StoredText(const QTreeWidgetItem& item, int column) {
    const QVariant bytes = item.data(column, kBytesRole);
    return bytes.isValid() ? ToStd(bytes.toByteArray()) : item.text(column).toStdString();
}

void SetStoredText(QListWidgetItem& item, std::string_view bytes) {
    item.setText(ShownText(bytes));
    item.setData(kBytesRole, Bytes(bytes));
}

std::string StoredText(const QListWidgetItem& item) {
    const QVariant bytes = item.data(kBytesRole);
    return bytes.isValid() ? ToStd(bytes.toByteArray()) : item.text().toStdString();
}

}  // namespace korvane
