#pragma once

#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "GatewayPage.h"
#include "Lang.h"
#include "LangHelpArea.h"
#include "LangWindowLanguage.h"
#include "MainFormParts.h"
#include "PullRunner.h"
#include "QtBackgroundWork.h"
#include "QtGatewayPage.h"
#include "QtLooks.h"
#include "QtMessagePump.h"
#include "QtServicePage.h"
#include "QtTerminateRequest.h"
#include "QtTrayHost.h"
#include "QtWindowTextTarget.h"
#include "ServicePage.h"
#include "SettingsFileStore.h"
#include "SettingsStore.h"
#include "SkinEngine.h"
#include "TKorvaneMainForm.h"
#include "ToolbarPictures.h"
#include "WindowTexts.h"

namespace korvane {

// Korvane put together: every part of the program, made and wired in the order in which they need each
// other, above the main window, the gateway, the language and help windows and service control. The
// members are declared in the order the steps make them, so they go in the reverse order: whatever binds
// to the window goes before the window, and the window before the parts it was built from.
class KorvaneProgram {
public:
    // `arguments` is the command line without the program's name, as it was before the toolkit took its
    // own options out. The application object must exist.
    explicit KorvaneProgram(std::vector<std::string> arguments);
    ~KorvaneProgram();
    KorvaneProgram(const KorvaneProgram&) = delete;
    KorvaneProgram& operator=(const KorvaneProgram&) = delete;

    // Runs the start-up and then the message loop; returns the program's exit status.
    int run();

private:
    void makeWhatEveryPartSpeaksThrough();
    void makeThePartsTheWindowIsBuiltFrom();
    void makeTheWindow();
    void bindThePartsThatReachIntoTheWindow();

    std::vector<std::string> arguments_;
    QFileInfo program_;
    bool noDisplay_ = false;

    // What every part speaks through.
    std::unique_ptr<Dialogs> dialogs_;
    QtMessagePump pump_;
    std::unique_ptr<Lang> lang_;
    std::unique_ptr<WindowTexts> windowTexts_;
    std::unique_ptr<LangWindowLanguage> language_;

    // The parts the window is built from.
    std::unique_ptr<PullRunner> pullTool_;
    // The service manager is asked away from the window; its answers come back through the message loop.
    QtBackgroundWork background_;
    QtTerminateRequest terminate_;
    std::unique_ptr<ServicePage> service_;
    QtTrayHost tray_;
    SkinEngine skins_;
    DrawnPictures pictures_;
    std::unique_ptr<QtLooks> looks_;
    std::unique_ptr<LangHelpArea> langHelp_;
    NoSettingsFile noSettingsYet_;
    NoGatewayAccounts noGatewaysYet_;

    std::unique_ptr<TKorvaneMainForm> form_;

    // The parts that reach into the window.
    std::unique_ptr<QtWindowTextTarget> textTarget_;
    std::unique_ptr<SettingsFileStore> settings_;
    std::unique_ptr<QtGatewayPage> gatewayPage_;
    std::unique_ptr<QtServicePage> serviceBinding_;
};

}  // namespace korvane
