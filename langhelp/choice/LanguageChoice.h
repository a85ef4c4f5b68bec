#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "HelpWindowCommand.h"
#include "Lang.h"
#include "LanguagePackListing.h"
#include "SkinEngine.h"
#include "WebWindowCore.h"
#include "WindowLanguage.h"

class QAbstractButton;
class QComboBox;
class QLabel;

namespace korvane {

// The language group of the settings page: picking a language from the box switches to it at once and
// stores it; the button beside the box opens the maker's language page to download more packs, and lists
// the packs again when one was saved there.
class LanguageChoice final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QWidget* mainWindow = nullptr;  // owner of the modal language window
        QComboBox* comboBoxExLng = nullptr;
        QLabel* labelLng = nullptr;
        QAbstractButton* speedButtonLng = nullptr;
    };

    LanguageChoice(const WebWindowParts& web, LanguagePackListing& listing, HelpWindowCommand& help,
                   SkinEngine& skins);

    // Binds the box's user choice and the button; `languageList` is the main window's list of pack files.
    void bind(const Controls& controls, std::vector<std::string>& languageList);

    void ComboBoxExLngSelect(int row);
    void SpeedButtonLngClick();

private:
    void rebuildList();
    void showError(const std::string& message);

    WebWindowParts web_;
    LanguagePackListing& listing_;
    HelpWindowCommand& help_;
    SkinEngine& skins_;
    Controls controls_;
    std::vector<std::string>* languageList_ = nullptr;
};

}  // namespace korvane
