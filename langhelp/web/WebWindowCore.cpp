/*
 * Carries out the web window's behaviour behind the view. On activation it builds the page address
 * from the current pack and the window's look and sends the browser there. It judges each
 * navigation, and it downloads and saves the language packs that links ask for. Download progress
 * passes from the HTTP client through WorkBegin, Work and WorkEnd to the view, while the message
 * pump keeps the window responsive. downloading_, closing_ and handlerDepth_ record which of these
 * steps is under way.
 */
#include "WebWindowCore.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "AsciiText.h"
#include "AtomicFile.h"
#include "PackFile.h"
#include "PageAddress.h"
#include "ProfileFile.h"
#include "TemporaryLanguage.h"

namespace korvane {

namespace {

constexpr const char* kHelpSection = "Help";
constexpr mode_t kPackFileMode = 0644;
constexpr int kLanguageCode = 122;
constexpr int kLanguageWindowCaption = 118;
constexpr int kCloseCaption = 119;
constexpr int kOverwriteQuestion = 123;
constexpr int kSavedMessage = 124;
constexpr int kExtractResult = 1;

// Clears a flag on every way out of a step.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
};

}  // namespace

WebWindowCore::WebWindowCore(WebWindowView& view, BrowserView& browser, const WebWindowParts& parts)
    : view_(view), browser_(browser), parts_(parts), client_(parts.makeClient()) {}

void WebWindowCore::FormActivate() {
    const std::string domain = parts_.site.domain;
    // The domain is matched anywhere in the lower-cased address, so a page of the site is not
    // loaded again on each activation. After a failure, "about:neterror" does not match, so the
    // page is fetched anew.
    if (!domain.empty() && ToAsciiLower(browser_.locationUrl()).find(domain) != std::string::npos)
        return;
    Lang& lang = *parts_.lang;
    const std::string page = parts_.state->WebPage;
    if (page == kHelpPage) {
        // The help window is made independent of its owner and takes the size and place saved at
        // its last deactivation; any missing key keeps its current value.
        view_.detachFromOwner();
        const ProfileFile settings(parts_.settingsFile);
        WindowGeometry geometry = view_.geometry();
        geometry.width = settings.ReadInteger(kHelpSection, "Width", geometry.width);
        geometry.height = settings.ReadInteger(kHelpSection, "Height", geometry.height);
        geometry.top = settings.ReadInteger(kHelpSection, "Top", geometry.top);
        geometry.left = settings.ReadInteger(kHelpSection, "Left", geometry.left);
        view_.setGeometry(geometry);
    }
    const WindowLook look = view_.look();
    PageParameters parameters;
    // The language code is text 122 of the current pack, so a lent pack changes what the page is
    // told.
    parameters.languageCode = lang.GetLangString(lang.LangDll, kLanguageCode);
    parameters.appName = lang.AppProductName;
    parameters.editWindow = look.editWindow;
    parameters.windowText = look.windowText;
    parameters.btnFace = look.btnFace;
    parameters.btnHighlight = look.btnHighlight;
    parameters.btnShadow = look.btnShadow;
    parameters.fontName = look.fontName;
    parameters.fontPoints = look.fontPoints;
    parameters.programVersion = parts_.programVersion;
    browser_.navigate(BuildPageAddress(parts_.site, page, parameters));
}

void WebWindowCore::FormDeactivate() {
    if (parts_.state->WebPage != kHelpPage)
        return;
    try {
        ProfileFile settings(parts_.settingsFile);
        const WindowGeometry geometry = view_.geometry();
        settings.WriteInteger(kHelpSection, "Width", geometry.width);
        settings.WriteInteger(kHelpSection, "Height", geometry.height);
        settings.WriteInteger(kHelpSection, "Top", geometry.top);
        settings.WriteInteger(kHelpSection, "Left", geometry.left);
    } catch (const std::exception& e) {
        // A failure to write the settings is reported in an error box instead of leaving the
        // handler.
        showError(e.what());
    }
}

bool WebWindowCore::BeforeNavigate(const std::string& address) {
    // handlerDepth_ counts the handlers under way, and the Leave guard lowers it again on every
    // return.
    ++handlerDepth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{handlerDepth_};
    const LinkRequest request = ClassifyNavigation(address, parts_.site);
    switch (request.kind) {
        case LinkRequest::Kind::Follow:
            // Returning false lets the browser load the address; returning true cancels it, which
            // is also what happens after a pack link is handled here.
            return false;
        case LinkRequest::Kind::Refuse:
            return true;
        case LinkRequest::Kind::CloseWindow:
            view_.endModal(kExtractResult);
            return true;
        case LinkRequest::Kind::DownloadPack:
            try {
                downloadPack(request);
            } catch (const HttpCancelled&) {
                // The window was closed while the pack came in; nothing was written.
            } catch (const std::exception& e) {
                showError(e.what());
            }
            return true;
    }
    return true;
}

void WebWindowCore::downloadPack(const LinkRequest& request) {
    // One transfer at a time: a second pack link while one is coming in does nothing.
    if (downloading_)
        return;
    Lang& lang = *parts_.lang;
    WindowLanguage& language = *parts_.language;
    const std::string& name = request.fileName;
    // The pack may be there under another letter case; it is the one replaced.
    const std::filesystem::path target =
        ResolvePackFile(lang.programFolder(), name).value_or(lang.programFolder() / name);

    std::error_code ignored;
    if (std::filesystem::exists(target, ignored)) {
        // The overwrite question is asked in the language of the pack being fetched, and restore
        // gives the boxes their texts back before a No returns.
        TemporaryLanguage asked(lang, language, name);
        const BoxButton answer = parts_.dialogs->messageBox(
            BoxKind::Confirmation, lang.GetLangStringFmt(lang.LangDll, kOverwriteQuestion, name),
            {BoxButton::Yes, BoxButton::No}, BoxButton::Yes);
        asked.restore();
        if (answer != BoxButton::Yes)
            return;
    }

    HttpResponse response;
    {
        // The Flag clears downloading_ even when get throws.
        const Flag busy(downloading_);
        response =
            client_->get(request.link, {[this](std::int64_t m) { WorkBegin(m); },
                                        [this](std::int64_t n) { return Work(n); }, [this] { WorkEnd(); }});
    }
    // An empty body writes nothing, so an existing pack is not replaced by an empty file.
    if (response.body.empty())
        return;
    try {
        ReplaceFileAtomically(target, response.body, kPackFileMode);
    } catch (const std::system_error& e) {
        throw std::runtime_error("The language pack " + target.string() +
                                 " could not be written: " + e.what());
    }
    parts_.state->LanguageDownloaded = true;

    // The saved message and both captions are produced while the new pack is lent, and
    // FormActivate also runs under it before restore.
    TemporaryLanguage saved(lang, language, name);
    parts_.dialogs->messageBox(BoxKind::Information, lang.GetLangStringFmt(lang.LangDll, kSavedMessage, name),
                               {BoxButton::Ok}, BoxButton::Ok);
    view_.setCaption(lang.GetLangString(lang.LangDll, kLanguageWindowCaption));
    view_.setCloseButtonCaption(lang.GetLangString(lang.LangDll, kCloseCaption));
    FormActivate();
    saved.restore();
}

void WebWindowCore::DocumentComplete() {
    view_.hideWaitingPanel();
}

void WebWindowCore::Action1Execute() {
    view_.setButton2Visible(view_.progressBarVisible());
}

void WebWindowCore::WorkBegin(std::int64_t expected) {
    parts_.state->DownloadTotal = expected;
    // The total is kept for Work's text: with 2048 bytes expected and 512 received, it reads
    // "512/2048 Byte".
    view_.showProgressText("0/" + std::to_string(expected) + " Byte", true);
    view_.startProgressBar(expected);
    parts_.pump->run();
}

bool WebWindowCore::Work(std::int64_t received) {
    view_.showProgressText(
        std::to_string(received) + "/" + std::to_string(parts_.state->DownloadTotal) + " Byte", true);
    view_.setProgressPosition(received);
    parts_.pump->run();
    // The return value tells the client whether to go on, and it turns false once closing_ is set.
    return !closing_;
}

void WebWindowCore::WorkEnd() {
    view_.stopProgress();
}

void WebWindowCore::showError(const std::string& message) {
    parts_.dialogs->errorBox(message);
}

}  // namespace korvane
