#pragma once

#include <QObject>
#include <QPixmap>
#include <filesystem>
#include <functional>

#include "Lang.h"
#include "Opener.h"
#include "SiteConfig.h"
#include "SkinEngine.h"

class QAction;

namespace korvane {

class TInfoForm;

// The about command of the main menu and the tray menu: builds the about box in the current language,
// shows it modally and frees it.
class AboutCommand final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        Lang* lang = nullptr;
        SkinEngine* skins = nullptr;
        Opener* opener = nullptr;
        AboutAddresses addresses;
        std::string programVersion;
        std::function<QPixmap()> helpPicture;  // the help command's tool-bar picture
    };

    explicit AboutCommand(Parts parts) : parts_(std::move(parts)) {}

    // `About3` and `About2` run the command; `Help1` is the help command its help button clicks;
    // `owner` is the window it is centred on.
    void bind(QAction& about3, QAction& about2, QAction& help1, QWidget& owner);

    void About3Click();

    // Runs for each about box after its texts are set and before it is shown (tests look at it there).
    std::function<void(TInfoForm&)> onShow;

private:
    Parts parts_;
    QAction* help1_ = nullptr;
    QWidget* owner_ = nullptr;
};

}  // namespace korvane
