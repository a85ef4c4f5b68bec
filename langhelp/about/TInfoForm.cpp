/*
 * The about box dialog fills its generated layout with the configured addresses and makes the
 * three address labels clickable through its own event filter. Its two buttons write the readme or
 * the licence into the program folder and pass that file to the opener. The opener is held by
 * reference, so it must outlive the box.
 */
#include "TInfoForm.h"

#include <QApplication>
#include <QMouseEvent>

#include "AboutTexts.h"
#include "LanghelpPictures.h"
#include "ui_TInfoForm.h"

namespace korvane {

TInfoForm::TInfoForm(const AboutAddresses& addresses, const std::filesystem::path& programFolder,
                     Opener& opener, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TInfoForm>()),
      programFolder_(programFolder),
      opener_(opener) {
    ui_->setupUi(this);
    ui_->Label2->setText(QString::fromStdString(addresses.notice));
    ui_->Label3->setText(QString::fromStdString(addresses.makerAddress));
    ui_->Label6->setText(QString::fromStdString(addresses.oskeltAddress));
    ui_->Label7->setText(QString::fromStdString(addresses.velmoraAddress));
    // Label3, Label6 and Label7 hold the addresses; installing this dialog as their event filter
    // is what makes a click on them open anything.
    for (QLabel* link : {ui_->Label3, ui_->Label6, ui_->Label7}) {
        // In the look's own link colour, which it keeps readable on its window colour.
        link->setForegroundRole(QPalette::Link);
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
        link->installEventFilter(this);
    }
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TInfoForm::BitBtn2Click);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TInfoForm::BitBtn3Click);
    FormCreate();
}

TInfoForm::~TInfoForm() = default;

void TInfoForm::FormCreate() {
    // The program's and the gateway's icons are scaled to 32 by 32; the pull tool's picture is
    // used at its own size.
    ui_->Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    ui_->Image2->setPixmap(PullToolIcon());
    ui_->Image3->setPixmap(GatewayIcon().pixmap(32, 32));
}

void TInfoForm::openDocument(const char* fileName, const std::string& bytes) {
    // A fixed file name in the program folder is replaced each time; the opener runs only if a
    // file is there after the write.
    const std::filesystem::path file = programFolder_ / fileName;
    if (WriteDocument(file, bytes))
        opener_.open(file.string());
}

void TInfoForm::BitBtn2Click() {
    openDocument("readme.txt", PullToolReadme());
}

void TInfoForm::BitBtn3Click() {
    openDocument("lgpl.txt", GatewayLicence());
}

// The label's shown text is itself the address opened; an object that is not a QLabel does
// nothing.
void TInfoForm::Label6Click(const QObject* label) {
    if (const auto* link = qobject_cast<const QLabel*>(label))
        opener_.open(link->text().toStdString());
}

bool TInfoForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on one of the three link labels counts and is consumed; every
    // other event goes on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        (watched == ui_->Label3 || watched == ui_->Label6 || watched == ui_->Label7)) {
        Label6Click(watched);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace korvane
