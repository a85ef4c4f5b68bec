#include "AboutCommand.h"

#include <QAction>
#include <memory>

#include "DisplayedText.h"
#include "TInfoForm.h"
#include "WholeCaption.h"
#include "ui_TInfoForm.h"

namespace korvane {

namespace {

constexpr int kCaption = 106;
constexpr int kProgramName = 9;
constexpr int kPullToolFrame = 107;
constexpr int kGatewayFrame = 108;
constexpr int kPullToolCredits = 109;
constexpr int kGatewayCredits = 110;
constexpr int kHelpButtonPadding = 32;

}  // namespace

void AboutCommand::bind(QAction& about3, QAction& about2, QAction& help1, QWidget& owner) {
    help1_ = &help1;
    owner_ = &owner;
    connect(&about3, &QAction::triggered, this, &AboutCommand::About3Click);
    connect(&about2, &QAction::triggered, this, &AboutCommand::About3Click);
}

void AboutCommand::About3Click() {
    Lang& lang = *parts_.lang;
    const auto box =
        std::make_unique<TInfoForm>(parts_.addresses, lang.programFolder(), *parts_.opener, owner_);
    parts_.skins->skinWindow(box.get());
    auto& ui = box->ui();

    // The help button carries the help command's picture and its caption as the menu shows it.
    if (parts_.helpPicture)
        ui.BitBtn4->setIcon(QIcon(parts_.helpPicture()));
    const QString helpCaption = help1_ ? help1_->text() : QString();
    ui.BitBtn4->setText(helpCaption);
    // As wide as the caption plus room for its picture, or as the look needs to show both whole where that
    // is more.
    ui.BitBtn4->setFixedWidth(ButtonWidthByRule(*ui.BitBtn4, box->font(), kHelpButtonPadding));
    if (help1_)
        connect(ui.BitBtn4, &QPushButton::clicked, help1_, &QAction::trigger);

    box->setWindowTitle(QString::fromStdString(lang.GetLangString(lang.LangDll, kCaption)));
    ui.Label1->setText(
        QString::fromStdString(lang.GetLangString(lang.LangDll, kProgramName) + " " + parts_.programVersion));
    ui.GroupBox2->setTitle(QString::fromStdString(lang.GetLangString(lang.LangDll, kPullToolFrame)));
    ui.GroupBox3->setTitle(QString::fromStdString(lang.GetLangString(lang.LangDll, kGatewayFrame)));
    ui.Label4->setText(DisplayedText(lang.GetLangString(lang.LangDll, kPullToolCredits)));
    ui.Label5->setText(DisplayedText(lang.GetLangString(lang.LangDll, kGatewayCredits)));
    if (onShow)
        onShow(*box);
    // Modal to the main window only: the help window its button opens stands beside the box, not under
    // it, and takes its clicks while the box is open.
    box->setWindowModality(Qt::WindowModal);
    box->exec();
}

}  // namespace korvane
