#pragma once

#include <QPixmap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AboutCommand.h"
#include "Dialogs.h"
#include "HelpWindowCommand.h"
#include "HttpClient.h"
#include "Lang.h"
#include "LanguageChoice.h"
#include "LanguagePackListing.h"
#include "LanguagePackSeam.h"
#include "MessagePump.h"
#include "Opener.h"
#include "QtLanguageBox.h"
#include "SiteConfig.h"
#include "SkinEngine.h"
#include "WebState.h"
#include "WindowLanguage.h"

class QMainWindow;

namespace korvane {

// The language packs, the language choice and the web, help and about windows as one part of the main
// window: made before the window (which takes its pack listing and help windows), bound to the window's
// controls once the window exists.
class LangHelpArea {
public:
    struct Parts {
        Lang* lang = nullptr;
        WindowLanguage* language = nullptr;
        Dialogs* dialogs = nullptr;
        MessagePump* pump = nullptr;
        SkinEngine* skins = nullptr;
        std::string settingsFile;
        SiteConfig site = BuiltInSiteConfig();
        AboutAddresses addresses = BuiltInAboutAddresses();
        // Clients for pack downloads and pages; the program's own libcurl client when empty.
        HttpClientFactory makeClient;
        Opener* opener = nullptr;  // the desktop's opener when empty
        // The help command's tool-bar picture, for the about box's help button.
        std::function<QPixmap()> helpPicture;
    };

    explicit LangHelpArea(Parts parts);
    ~LangHelpArea();

    LanguagePackList& packs() { return packSeam_; }
    HelpWindows& help() { return help_; }

    // Binds the language group (`ComboBoxExLng`, `LabelLng`, `SpeedButtonLng`), the help command (`Help1`
    // and F1, locking `RadioGroup1`) and the about command (`About3`, `About2`) of `window`, found by
    // their names; `languageList` is the window's list of listed pack files. Throws std::runtime_error
    // naming a control the window lacks.
    void bind(QMainWindow& window, std::vector<std::string>& languageList);

    WebState& webState() { return webState_; }
    HelpWindowCommand& helpCommand() { return help_; }
    LanguageChoice& languageChoice() { return *choice_; }
    AboutCommand& aboutCommand() { return about_; }
    LanguagePackListing& listing() { return listing_; }

private:
    WebWindowParts webParts();

    Parts parts_;
    WebState webState_;
    std::unique_ptr<Opener> ownOpener_;
    LanguagePackListing listing_;
    LanguagePackSeam packSeam_{listing_};
    std::unique_ptr<QtLanguageBox> box_;
    HelpWindowCommand help_;
    std::unique_ptr<LanguageChoice> choice_;
    AboutCommand about_;
};

}  // namespace korvane
