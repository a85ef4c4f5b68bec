#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "BrowserView.h"
#include "Dialogs.h"
#include "HttpClient.h"
#include "Lang.h"
#include "LinkRequest.h"
#include "MessagePump.h"
#include "SiteConfig.h"
#include "WebState.h"
#include "WebWindowView.h"
#include "WindowLanguage.h"

namespace korvane {

// What a web window is made with: the text lookup and its window texts, the boxes, the pump, the state the
// web windows share, the maker's site, the settings file (its section "Help"), and the program's version.
struct WebWindowParts {
    Lang* lang = nullptr;
    WindowLanguage* language = nullptr;
    Dialogs* dialogs = nullptr;
    MessagePump* pump = nullptr;
    WebState* state = nullptr;
    SiteConfig site;
    std::string settingsFile;
    HttpClientFactory makeClient;
    std::string programVersion;
};

// The web window's handlers: loading the page on activation, keeping the help window's size and place,
// and watching the browser's navigations for pack downloads and the closing link.
class WebWindowCore {
public:
    WebWindowCore(WebWindowView& view, BrowserView& browser, const WebWindowParts& parts);

    // Loads the page when no page of the site is on show; the help window first takes its stored size and
    // place and leaves its owner.
    void FormActivate();
    // The help window stores its size and place.
    void FormDeactivate();
    // Returns whether the browser must not go to `address`.
    bool BeforeNavigate(const std::string& address);
    void DocumentComplete();
    // Ctrl+R: the hidden second button shows exactly when the progress bar does.
    void Action1Execute();

    // The window goes away: a download under way stops at its next step.
    void windowClosing() { closing_ = true; }
    // Whether a handler is under way (it may be waiting in a box or a transfer): the window must outlive it.
    bool busy() const { return handlerDepth_ > 0; }

    // The progress of a pack download.
    void WorkBegin(std::int64_t expected);
    bool Work(std::int64_t received);
    void WorkEnd();

private:
    void downloadPack(const LinkRequest& request);
    // A failure inside an event handler ends up in the error box, as for every handler of the program.
    void showError(const std::string& message);

    WebWindowView& view_;
    BrowserView& browser_;
    WebWindowParts parts_;
    std::unique_ptr<HttpClient> client_;
    bool downloading_ = false;
    bool closing_ = false;
    int handlerDepth_ = 0;
};

}  // namespace korvane
