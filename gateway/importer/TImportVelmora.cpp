#include "TImportVelmora.h"

#include "Dialogs.h"
#include "ui_TImportVelmora.h"

namespace korvane {

namespace {

constexpr int kCaptionText = 126;
constexpr int kGroupText = 127;
constexpr int kCancelText = 2;
constexpr int kImportText = 128;

QString Shown(const std::string& text) {
    return QString::fromStdString(Dialogs::displayText(text));
}

}  // namespace

TImportVelmora::TImportVelmora(const TextLookup& texts, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TImportVelmora>()) {
    ui_->setupUi(this);
    if (texts) {
        setWindowTitle(Shown(texts(kCaptionText)));
        ui_->GroupBox1->setTitle(Shown(texts(kGroupText)));
        ui_->Button1->setText(Shown(texts(kCancelText)));
        ui_->Button2->setText(Shown(texts(kImportText)));
    }
    connect(ui_->CheckBox1, &QCheckBox::toggled, this, &TImportVelmora::CheckBox1Click);
    connect(ui_->CheckBox2, &QCheckBox::toggled, this, &TImportVelmora::CheckBox1Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::accept);
    adjustSize();
}

TImportVelmora::~TImportVelmora() = default;

void TImportVelmora::FormCreate(bool currentUserHasSettings, bool localMachineHasSettings) {
    ui_->CheckBox1->setEnabled(currentUserHasSettings);
    ui_->CheckBox2->setEnabled(localMachineHasSettings);
    ui_->CheckBox1->setChecked(false);
    ui_->CheckBox2->setChecked(false);
    CheckBox1Click();
}

bool TImportVelmora::currentUserChecked() const {
    return ui_->CheckBox1->isChecked();
}

bool TImportVelmora::localMachineChecked() const {
    return ui_->CheckBox2->isChecked();
}

void TImportVelmora::CheckBox1Click() {
    ui_->Button2->setEnabled(ui_->CheckBox1->isChecked() || ui_->CheckBox2->isChecked());
}

}  // namespace korvane
