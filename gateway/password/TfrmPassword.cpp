#include "TfrmPassword.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <initializer_list>

#include "ui_TfrmPassword.h"

namespace korvane {

namespace {

QString Text(const TextLookup& texts, int id) {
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
    fitCaptions();

    CloseTimer.setObjectName("CloseTimer");
    CloseTimer.setSingleShot(true);
    connect(&CloseTimer, &QTimer::timeout, this, &QDialog::reject);
    CloseTimer.start(closeAfter);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

// The caption column is as wide as the window was drawn for. The fonts here are wider than the ones it was
// drawn with, and a language pack may have longer texts: a caption that needs more room widens the column,
// and the window with it, rather than being cut.
void TfrmPassword::fitCaptions() {
    QLabel* const captions[] = {ui_->lblAccountD, ui_->lblServerD, ui_->lblUserD, ui_->lblPasswordD};
    int needed = 0;
    for (QLabel* caption : captions) {
        caption->ensurePolished();  // the bold of its style sheet
        needed = std::max(needed, caption->fontMetrics().horizontalAdvance(caption->text()) + 1);
    }
    const int extra = needed - ui_->lblAccountD->width();
    if (extra <= 0)
        return;
    for (QLabel* caption : captions)
        caption->resize(needed, caption->height());
    for (QWidget* value :
         std::initializer_list<QWidget*>{ui_->lblAccount, ui_->lblServer, ui_->lblUser, ui_->edtPassword}) {
        value->move(value->x() + extra, value->y());
    }
    for (QWidget* button : std::initializer_list<QWidget*>{ui_->cmdOK, ui_->cmdCancel})
        button->move(button->x() + extra / 2, button->y());
    setFixedSize(width() + extra, height());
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
    QDialog::showEvent(event);
    raise();
    activateWindow();
    ui_->edtPassword->setFocus();
}

}  // namespace korvane
