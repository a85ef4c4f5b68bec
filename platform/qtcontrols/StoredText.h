#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QListWidgetItem;
class QTreeWidgetItem;

namespace korvane {

// Texts are bytes: a settings file written long ago may hold Latin-1 or any other bytes, and they must go
// back to the file, to the pull tool and to the real server exactly as they came. A control shows them
// decoded and keeps the bytes beside what it shows, so a text the user did not touch gives back its bytes,
// and a text the user typed into gives what was typed, as UTF-8.

// The bytes as UTF-8 when they are valid UTF-8, otherwise each byte as the Latin-1 character of its value,
// which loses nothing and shows a Latin-1 text as it was meant.
QString ShownText(std::string_view bytes);

void SetStoredText(QLineEdit& edit, std::string_view bytes);
// The bytes last set while the edit still shows them; nothing once the user changed the text.
std::optional<std::string> KeptText(const QLineEdit& edit);
// The kept bytes, or else what the edit shows, as UTF-8.
std::string StoredText(const QLineEdit& edit);

void SetStoredText(QLabel& label, std::string_view bytes);
std::string StoredText(const QLabel& label);

// List rows are never edited by the user: a row gives back exactly the bytes it was given.
void SetStoredText(QTreeWidgetItem& item, int column, std::string_view bytes);
std::string StoredText(const QTreeWidgetItem& item, int column);
void SetStoredText(QListWidgetItem& item, std::string_view bytes);
std::string StoredText(const QListWidgetItem& item);

}  // namespace korvane
