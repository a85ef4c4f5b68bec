/*
 * Builds the language, help and about commands from one set of parts, filling in a default HTTP
 * client factory and opener, then wires them to the main window's controls found by object name.
 * The listing, help command and about command exist from construction, so the window can take them
 * early; the language box and the choice wait for bind because they need the window's controls.
 */
#include "LangHelpArea.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <stdexcept>

#include "CurlHttpClient.h"
#include "PackVersion.h"

namespace korvane {

namespace {

// Finds a child of the given type and object name; a missing or differently typed control throws
// with its name.
template <class T>
T& Control(QMainWindow& window, const char* name) {
    if (auto* control = window.findChild<T*>(name))
        return *control;
    throw std::runtime_error(std::string("the main window has no control ") + name);
}

// An empty factory becomes one that makes the program's libcurl client with the web settings, so
// every member below receives a usable factory.
LangHelpArea::Parts Completed(LangHelpArea::Parts parts) {
    if (!parts.makeClient)
        parts.makeClient = [] { return std::make_unique<CurlHttpClient>(WebHttpSettings()); };
    return parts;
}

}  // namespace

LangHelpArea::LangHelpArea(Parts parts)
    : parts_(Completed(std::move(parts))),
      ownOpener_(parts_.opener ? nullptr : std::make_unique<DesktopOpener>()),
      listing_(*parts_.lang, *parts_.pump, parts_.site, parts_.makeClient),
      help_(webParts(), *parts_.skins),
      about_({parts_.lang, parts_.skins, parts_.opener ? parts_.opener : ownOpener_.get(), parts_.addresses,
              GetProgramVersion(), parts_.helpPicture}) {}

LangHelpArea::~LangHelpArea() = default;

// Each web window gets these parts plus a pointer to this object's webState_, so the help window
// and the language window share a single state.
WebWindowParts LangHelpArea::webParts() {
    WebWindowParts web;
    web.lang = parts_.lang;
    web.language = parts_.language;
    web.dialogs = parts_.dialogs;
    web.pump = parts_.pump;
    web.state = &webState_;
    web.site = parts_.site;
    web.settingsFile = parts_.settingsFile;
    web.makeClient = parts_.makeClient;
    web.programVersion = GetProgramVersion();
    return web;
}

void LangHelpArea::bind(QMainWindow& window, std::vector<std::string>& languageList) {
    auto& box = Control<QComboBox>(window, "ComboBoxExLng");
    auto& label = Control<QLabel>(window, "LabelLng");
    // The current pack's file name shows grey until the list is first rebuilt after a download.
    label.setEnabled(false);
    LanguageChoice::Controls controls{&window, &box, &label,
                                      &Control<QAbstractButton>(window, "SpeedButtonLng")};
    // Help1 is looked up once and shared: the help command binds it and F1, and the about box's
    // help button triggers it.
    auto& help1 = Control<QAction>(window, "Help1");
    box_ = std::make_unique<QtLanguageBox>(box);
    listing_.bind(*box_);
    help_.bind(help1, Control<QWidget>(window, "RadioGroup1"));
    // The choice takes the listing and the help command, whose applyLanguage it calls after a
    // successful language switch.
    choice_ = std::make_unique<LanguageChoice>(webParts(), listing_, help_, *parts_.skins);
    choice_->bind(controls, languageList);
    about_.bind(Control<QAction>(window, "About3"), Control<QAction>(window, "About2"), help1, window);
}

}  // namespace korvane
