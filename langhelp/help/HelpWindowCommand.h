#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "HelpWindows.h"
#include "SkinEngine.h"
#include "TWeb.h"
#include "WebWindowCore.h"

class QAction;

namespace korvane {

// The main window's help command: one modeless help window at a time on the maker's help page, sizeable,
// keeping its size and place in the settings file; the skin choice is locked while it is open.
class HelpWindowCommand final : public QObject, public HelpWindows {
    Q_OBJECT

public:
    HelpWindowCommand(const WebWindowParts& web, SkinEngine& skins);
    // The windows rely on what this command was made with: none outlives it.
    ~HelpWindowCommand() override;

    // The menu item `Help1` (its caption becomes the window's) and the skin choice `RadioGroup1`; binds
    // the menu item and the key F1 to the command.
    void bind(QAction& help1, QWidget& radioGroup1);

    void Help1Click();
    void CloseHelpWindow();
    // The open help window's texts in the current language (after a language choice); the page on show
    // is not reloaded.
    void applyLanguage();

    TWeb* HelpWindow() const { return window_; }

    // HelpWindows
    bool helpWindowOpen() override { return window_ != nullptr; }
    void freeHelpWindow() override;
    void closeAll() override {}

private:
    void layOutBottomRow(TWeb& window);

    WebWindowParts web_;
    SkinEngine& skins_;
    QAction* help1_ = nullptr;
    QWidget* radioGroup1_ = nullptr;
    QPointer<TWeb> window_;
    std::vector<QPointer<TWeb>> closed_;  // closed, and deleted once their last event has run
};

}  // namespace korvane
