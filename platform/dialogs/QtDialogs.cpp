/*
 * Shows the dialog layer's boxes and file dialogs with Qt widgets, modal over parent_. Message
 * boxes get their title and button captions from the text table, and the clicked widget is mapped
 * back to a BoxButton. File dialogs run Qt's own non-native dialog through a subclass that treats
 * a wildcard in the name box as a listing pattern rather than a file name.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace korvane {

namespace {

QMessageBox::Icon IconOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::Warning:
            return QMessageBox::Warning;
        case BoxKind::Error:
            return QMessageBox::Critical;
        case BoxKind::Information:
            return QMessageBox::Information;
        case BoxKind::Confirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole RoleOf(BoxButton button) {
    switch (button) {
        case BoxButton::Ok:
        case BoxButton::Yes:
            return QMessageBox::AcceptRole;
        case BoxButton::No:
            return QMessageBox::NoRole;
        case BoxButton::Cancel:
        case BoxButton::Abort:
            return QMessageBox::RejectRole;
        case BoxButton::None:
            break;
    }
    // None falls through to ActionRole, a role with neither accept nor reject meaning.
    return QMessageBox::ActionRole;
}

}  // namespace

BoxButton QtDialogs::messageBox(BoxKind kind, const std::string& text, const std::vector<BoxButton>& buttons,
                                BoxButton defaultButton, const std::string& caption) {
    const std::string& title = caption.empty() ? texts().title(kind) : caption;
    QMessageBox box(IconOf(kind), QString::fromStdString(title), QString::fromStdString(displayText(text)),
                    QMessageBox::NoButton, parent_);
    // Each added widget maps back to the BoxButton it stands for; a box closed without one of them
    // finds no entry for clickedButton and answers None.
    std::map<QAbstractButton*, BoxButton> answers;
    for (BoxButton b : buttons) {
        QPushButton* pushButton = box.addButton(QString::fromStdString(texts().buttonText(b)), RoleOf(b));
        answers[pushButton] = b;
        if (b == defaultButton)
            box.setDefaultButton(pushButton);
    }
    box.exec();
    const auto found = answers.find(box.clickedButton());
    return found == answers.end() ? BoxButton::None : found->second;
}

void QtDialogs::beep() {
    QApplication::beep();
}

namespace {

bool HoldsWildcard(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

// A file dialog in which a name with a wildcard lists the files it matches instead of being taken as the
// name, as the user of a save dialog expects from a proposed name such as "Korvane*.log": the earlier
// files are listed, and pressing Save with a pattern in the name box lists again and saves nothing. A new
// choice among the filters lists by that filter.
class ListingFileDialog final : public QFileDialog {
public:
    ListingFileDialog(QWidget* parent, const QString& title, const QString& folder)
        : QFileDialog(parent, title, folder) {
        // Only the dialog's own widgets can be told to list by a pattern of their name box.
        setOption(QFileDialog::DontUseNativeDialog, true);
    }

    void listMatching(const QString& pattern) { listing_ = pattern; }

    void accept() override {
        // A pattern in the name box becomes the listing and the dialog stays open; only a plain
        // name goes on to the normal accept.
        if (QLineEdit* name = nameBox(); name != nullptr && HoldsWildcard(name->text())) {
            listing_ = name->text();
            applyListing();
            return;
        }
        QFileDialog::accept();
    }

protected:
    // A pattern set before exec waits in listing_ until the dialog is shown and its file model and
    // name box can be found.
    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        applyListing();
    }

private:
    QLineEdit* nameBox() const { return findChild<QLineEdit*>("fileNameEdit"); }

    void applyListing() {
        // listing_ is cleared after use, so each pattern is applied once and a later show leaves
        // the current filter alone.
        if (listing_.isEmpty())
            return;
        if (auto* files = findChild<QFileSystemModel*>())
            files->setNameFilters({listing_});
        // The name box is emptied so the pattern is not left there as a name to save under.
        if (QLineEdit* name = nameBox())
            name->clear();
        listing_.clear();
    }

    QString listing_;
};

std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                         QFileDialog::AcceptMode mode) {
    ListingFileDialog dialog(parent, QString::fromStdString(request.title),
                             QString::fromStdString(request.folder));
    dialog.setAcceptMode(mode);
    // Saving may name a new file, but opening accepts only an existing one; with
    // DontConfirmOverwrite off, saving over a file asks first.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!request.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    QStringList filters;
    for (const auto& [label, patterns] : request.filters) {
        // Each pair becomes a Qt filter string: ("Log files", "*.log") gives "Log files (*.log)".
        filters << QString::fromStdString(label + " (" + patterns + ")");
    }
    dialog.setNameFilters(filters);
    const QString proposed = QString::fromStdString(request.proposedName);
    if (HoldsWildcard(proposed)) {
        dialog.listMatching(proposed);
    } else if (!proposed.isEmpty()) {
        dialog.selectFile(proposed);
    }
    // A cancelled dialog, or one with no selected file, gives nothing; otherwise the first
    // selected path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

std::optional<std::string> QtDialogs::chooseSaveFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptSave);
}

std::optional<std::string> QtDialogs::chooseOpenFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

}  // namespace korvane
