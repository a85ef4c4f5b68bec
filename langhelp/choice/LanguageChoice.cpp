/*
 * Switches the program's language when the user picks a pack in the box and stores the pick in the
 * settings file. It also opens a modal web window for downloading packs and rebuilds the list if a
 * pack was downloaded there. The box rows index languageList, the main window's vector, and
 * Lang::LangDll holds the current pack name that every caption lookup uses. bind must run before
 * either handler.
 */
#include "LanguageChoice.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "DisplayedText.h"
#include "LanghelpPictures.h"
#include "ProfileFile.h"
#include "TWeb.h"
#include "ui_TWeb.h"

namespace korvane {

namespace {

constexpr int kLanguageWindowCaption = 118;
constexpr int kCloseCaption = 119;
constexpr int kExtractCaption = 120;
constexpr int kWaitingText = 125;

}  // namespace

LanguageChoice::LanguageChoice(const WebWindowParts& web, LanguagePackListing& listing,
                               HelpWindowCommand& help, SkinEngine& skins)
    : web_(web), listing_(listing), help_(help), skins_(skins) {}

void LanguageChoice::bind(const Controls& controls, std::vector<std::string>& languageList) {
    controls_ = controls;
    languageList_ = &languageList;
    // Only the user's pick: the listing's own selection of the current row must not switch anything.
    connect(controls.comboBoxExLng, &QComboBox::activated, this, &LanguageChoice::ComboBoxExLngSelect);
    connect(controls.speedButtonLng, &QAbstractButton::clicked, this, &LanguageChoice::SpeedButtonLngClick);
}

void LanguageChoice::ComboBoxExLngSelect(int row) {
    // Nothing switches while the box is disabled, as it is during rebuildList.
    if (!controls_.comboBoxExLng->isEnabled())
        return;
    // The row indexes languageList; one outside it, such as -1, is ignored.
    if (row < 0 || row >= static_cast<int>(languageList_->size()))
        return;
    Lang& lang = *web_.lang;
    const std::string name = (*languageList_)[row];
    // Picking the pack already in use does nothing: no re-apply and no settings write.
    if (name == lang.LangDll)
        return;
    // LangDll changes first, so from here on every GetLangString(lang.LangDll, …) lookup reads the
    // new pack.
    lang.LangDll = name;
    controls_.labelLng->setText(QString::fromStdString(name));
    try {
        // If applying or storing throws, the error is shown and the return below skips the help
        // window's relabelling.
        web_.language->applyLanguage(false);
        ProfileFile(web_.settingsFile).WriteString("Language", "DllName", name);
    } catch (const std::exception& e) {
        // The new language is in force already; it is only not stored.
        showError(e.what());
        return;
    }
    controls_.comboBoxExLng->setFocus();
    // Only after a successful switch and write is the open help window relabelled in the new
    // language.
    help_.applyLanguage();
}

void LanguageChoice::SpeedButtonLngClick() {
    Lang& lang = *web_.lang;
    const auto window = std::make_unique<TWeb>(web_, controls_.mainWindow);
    // Cleared before the window runs, so a true value after exec can only come from this showing.
    web_.state->LanguageDownloaded = false;
    web_.state->WebPage = kLanguagePage;
    window->ui().Image2->setPixmap(InternetPicture());
    window->setCaption(lang.GetLangString(lang.LangDll, kLanguageWindowCaption));
    window->ui().Label2->setText(DisplayedText(lang.GetLangString(lang.LangDll, kWaitingText)));
    window->ui().Button1->setText(QString::fromStdString(lang.GetLangString(lang.LangDll, kCloseCaption)));
    window->ui().Button2->setText(QString::fromStdString(lang.GetLangString(lang.LangDll, kExtractCaption)));
    window->layOutLanguageRow();
    skins_.skinWindow(window.get());
    // exec blocks until the window closes; the unique_ptr frees it when the method returns or
    // throws.
    window->exec();
    if (!web_.state->LanguageDownloaded)
        return;
    try {
        rebuildList();
    } catch (const std::exception& e) {
        showError(e.what());
    }
}

void LanguageChoice::rebuildList() {
    QComboBox& box = *controls_.comboBoxExLng;
    // Greys the box by painting its base in the button colour and disables it along with the label
    // while the list is refilled.
    box.setEnabled(false);
    QPalette greyed = box.palette();
    greyed.setColor(QPalette::Base, box.palette().color(QPalette::Button));
    box.setPalette(greyed);
    controls_.labelLng->setEnabled(false);
    // Whatever happens to the listing, the box and the label come back.
    struct Enable {
        LanguageChoice::Controls& controls;
        ~Enable() {
            // An empty QPalette drops the grey base set above.
            controls.comboBoxExLng->setPalette(QPalette());
            controls.comboBoxExLng->setEnabled(true);
            controls.labelLng->setEnabled(true);
        }
    } enable{controls_};

    Lang& lang = *web_.lang;
    listing_.GetLanguagePacks(false, *languageList_);
    // If FindPackRow finds no row for the current pack, LangDll is emptied so it names no pack
    // that has gone from the list.
    if (!FindPackRow(*languageList_, lang.LangDll))
        lang.LangDll.clear();
}

// Every error of this class goes through the shared dialogs object's error box.
void LanguageChoice::showError(const std::string& message) {
    web_.dialogs->errorBox(message);
}

}  // namespace korvane
