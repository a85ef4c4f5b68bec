/*
 * A Qt dialog that asks for a gateway account's password, built from the designer UI with its
 * captions filled through the text lookup. The constructor starts a single-shot timer that rejects
 * the dialog. The show event centres the dialog and gives the entry focus. The typed text is read
 * with password and wiped with clearPassword, which the destructor also calls.
 */
#include "TfrmPassword.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui_TfrmPassword.h"

namespace korvane {

namespace {

QString Text(const TextLookup& texts, int id) {
    // With no lookup bound, every caption stays empty instead of calling an empty std::function.
    return texts ? QString::fromStdString(texts(id)) : QString();
}

}  // namespace

TfrmPassword::TfrmPassword(const TextLookup& texts, std::chrono::milliseconds closeAfter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TfrmPassword>()) {
    ui_->setupUi(this);
    setWindowTitle(Text(texts, text_id::kPasswordCaption));
    ui_->lblAccountD->setText(Text(texts, text_id::kAccount));
    ui_->lblServerD->setText(Text(texts, text_id::kServerAddress));
    ui_->lblUserD->setText(Text(texts, text_id::kServerUser));
    ui_->lblPasswordD->setText(Text(texts, text_id::kServerPassword));
    ui_->cmdOK->setText(Text(texts, text_id::kOk));
    ui_->cmdCancel->setText(Text(texts, text_id::kCancel));

    CloseTimer.setObjectName("CloseTimer");
    CloseTimer.setSingleShot(true);
    connect(&CloseTimer, &QTimer::timeout, this, &QDialog::reject);
    // Started here rather than on show, so the countdown also covers any time before the dialog
    // appears.
    CloseTimer.start(closeAfter);

    adjustSize();
}

TfrmPassword::~TfrmPassword() {
    clearPassword();
}

void TfrmPassword::showAccount(const std::string& account, const std::string& server,
                               const std::string& user) {
    ui_->lblAccount->setText(QString::fromStdString(account));
    ui_->lblServer->setText(QString::fromStdString(server));
    ui_->lblUser->setText(QString::fromStdString(user));
}

std::string TfrmPassword::password() const {
    return ui_->edtPassword->text().toStdString();
}

void TfrmPassword::clearPassword() {
    ui_->edtPassword->clear();
}

void TfrmPassword::showEvent(QShowEvent* event) {
    // In the middle of the screen, at the size that the account's texts give it.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    raise();
    activateWindow();
    ui_->edtPassword->setFocus();
}

}  // namespace korvane
