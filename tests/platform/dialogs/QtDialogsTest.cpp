// The file dialog on the offscreen platform, as the user meets it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

#include "QtDialogs.h"
#include "TempDir.h"

namespace korvane {
namespace {

QFileDialog& OpenDialog() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
        throw std::logic_error("no file dialog open");
    return *dialog;
}

// Whether the dialog's folder shows a file of that name.
bool Listed(QFileDialog& dialog, const QString& name) {
    auto* files = dialog.findChild<QFileSystemModel*>();
    const QModelIndex folder = files->index(dialog.directory().absolutePath());
    for (int row = 0; row < files->rowCount(folder); ++row) {
        if (files->index(row, 0, folder).data().toString() == name)
            return true;
    }
    return false;
}

// A proposed name such as "Korvane*.log" lists the earlier logs; it is never a name that is saved under,
// neither as proposed nor as typed.
TEST(QtDialogs, AProposedNameWithAWildcardListsTheFilesItMatches) {
    test::TempDir dir;
    for (const char* name : {"Korvane1.log", "Korvane2.log", "other.log"})
        dir.write(name, "x");
    FileDialogRequest request;
    request.title = "Protokoll speichern";
    request.folder = dir.path().string();
    request.proposedName = "Korvane*.log";
    request.defaultSuffix = "log";
    request.filters = {{"Log-Dateien", "*.log"}, {"Alle Dateien", "*"}};

    QString nameBox;
    bool listedLogs = false;
    bool listedOther = true;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        QFileDialog& dialog = OpenDialog();
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        nameBox = name->text();
        // The listing follows the pattern once the model has read the folder and sorted its files by it,
        // which it does in the background, in one or more steps: each new layout is looked at until
        // the logs are listed.
        auto acted = std::make_shared<bool>(false);
        const auto act = [&, name, acted] {
            if (*acted || !(Listed(dialog, "Korvane1.log") && Listed(dialog, "Korvane2.log")))
                return;
            *acted = true;
            listedLogs = true;
            listedOther = Listed(dialog, "other.log");
            QTest::keyClick(name, Qt::Key_Return);  // Save with the name box as it was proposed
            QTest::keyClicks(name, "Korvane*");
            QTest::keyClick(name, Qt::Key_Return);  // a pattern typed in lists again
            stayedOpen = dialog.isVisible() && name->text().isEmpty();
            QTest::keyClicks(name, "mine");
            QTest::keyClick(name, Qt::Key_Return);
        };
        QObject::connect(dialog.findChild<QFileSystemModel*>(), &QFileSystemModel::layoutChanged, &dialog,
                         act);
        act();
        // Should the listing never come, the test still ends.
        QTimer::singleShot(20000, &dialog, &QDialog::reject);
    });
    const std::optional<std::string> chosen = QtDialogs().chooseSaveFile(request);
    EXPECT_EQ(nameBox, "");
    EXPECT_TRUE(listedLogs);
    EXPECT_FALSE(listedOther);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(chosen, (dir / "mine.log").string());
}

}  // namespace
}  // namespace korvane
