/*
 * Keeps at most one help window open: the first Help1 or F1 makes a parentless TWeb on the help
 * page and disables RadioGroup1, later triggers only raise it, and closing frees it and enables
 * the group again. Closed windows are deleted later through the event loop and kept as guarded
 * pointers, so the destructor deletes only those Qt has not yet removed.
 */
#include "HelpWindowCommand.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "DisplayedText.h"
#include "LanghelpPictures.h"
#include "StripMenuCaption.h"
#include "ui_TWeb.h"

namespace korvane {

namespace {

constexpr int kWaitingText = 125;
constexpr int kCloseCaption = 119;
constexpr int kHelpWidth = 500;
constexpr int kHelpHeight = 400;

}  // namespace

HelpWindowCommand::HelpWindowCommand(const WebWindowParts& web, SkinEngine& skins)
    : web_(web), skins_(skins) {}

HelpWindowCommand::~HelpWindowCommand() {
    // A QPointer turns null once its window is deleted, and deleting null does nothing, so no
    // window is freed twice.
    for (const QPointer<TWeb>& window : closed_)
        delete window.data();
    delete window_.data();
}

void HelpWindowCommand::bind(QAction& help1, QWidget& radioGroup1) {
    help1_ = &help1;
    radioGroup1_ = &radioGroup1;
    // F1 is set only when the action has no shortcut of its own.
    if (help1.shortcut().isEmpty())
        help1.setShortcut(QKeySequence(Qt::Key_F1));
    connect(&help1, &QAction::triggered, this, &HelpWindowCommand::Help1Click);
}

void HelpWindowCommand::Help1Click() {
    // window_ is a QPointer, so a window deleted elsewhere reads as empty and a new one is made.
    if (window_) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    // Owned by the application, not the main window: it lives beside it as a window of its own.
    auto* window = new TWeb(web_, nullptr);
    window_ = window;
    web_.state->LanguageDownloaded = false;
    window->ui().Image2->setPixmap(InternetPicture());
    window->setWindowIcon(HelpWindowIcon());
    window->setClientSize(kHelpWidth, kHelpHeight);
    // Pending events are processed here, before the page is chosen and the window is shown.
    web_.pump->run();
    if (!window_)
        return;  // a handler that ran meanwhile ended the program
    web_.state->WebPage = kHelpPage;
    window->ui().ProgressBar1->hide();
    layOutBottomRow(*window);
    // Closing the window calls back here, so the window is released and the group is unlocked.
    window->setCloseHandler([this] { CloseHelpWindow(); });
    window->setSizeable(true);
    skins_.skinWindow(window);
    window->show();
    if (radioGroup1_)
        radioGroup1_->setEnabled(false);
    window->raise();
    window->activateWindow();
}

void HelpWindowCommand::layOutBottomRow(TWeb& window) {
    Lang& lang = *web_.lang;
    // The caption is Help1's menu text passed through StripMenuCaption, or empty before bind.
    window.setCaption(help1_ ? StripMenuCaption(help1_->text().toStdString()) : std::string());
    window.ui().Label1->hide();
    window.ui().Label2->setText(DisplayedText(lang.GetLangString(lang.LangDll, kWaitingText)));
    window.setCloseButtonCaption(lang.GetLangString(lang.LangDll, kCloseCaption));
    window.ui().Button2->hide();
    window.ui().Label1->move(4, window.ui().Label1->y());
}

// Called after a language switch: if a help window is open, its page is set to help again and its
// bottom row is relabelled.
void HelpWindowCommand::applyLanguage() {
    if (!window_)
        return;
    web_.state->WebPage = kHelpPage;
    layOutBottomRow(*window_);
}

void HelpWindowCommand::CloseHelpWindow() {
    freeHelpWindow();
    if (radioGroup1_)
        radioGroup1_->setEnabled(true);
}

void HelpWindowCommand::freeHelpWindow() {
    if (!window_)
        return;
    TWeb* window = window_;
    // The window is readied and hidden before window_ is cleared, so a Help1 that arrives next
    // makes a fresh window.
    window->prepareToClose();
    window->hide();
    window_ = nullptr;
    // The click or close that led here may still be running in the window itself.
    window->deleteLater();
    // Entries whose windows are already deleted are dropped before this one is added, so closed_
    // does not grow with every close.
    std::erase_if(closed_, [](const QPointer<TWeb>& gone) { return gone.isNull(); });
    closed_.emplace_back(window);
}

}  // namespace korvane
