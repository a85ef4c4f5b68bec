#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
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
    return QMessageBox::ActionRole;
}

}  // namespace

BoxButton QtDialogs::messageBox(BoxKind kind, const std::string& text, const std::vector<BoxButton>& buttons,
                                BoxButton defaultButton, const std::string& caption) {
    const std::string& title = caption.empty() ? texts().title(kind) : caption;
    QMessageBox box(IconOf(kind), QString::fromStdString(title), QString::fromStdString(displayText(text)),
                    QMessageBox::NoButton, parent_);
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

std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString::fromStdString(request.title), QString::fromStdString(request.folder));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!request.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    QStringList filters;
    for (const auto& [label, patterns] : request.filters) {
        filters << QString::fromStdString(label + " (" + patterns + ")");
    }
    dialog.setNameFilters(filters);
    if (!request.proposedName.empty())
        dialog.selectFile(QString::fromStdString(request.proposedName));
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
