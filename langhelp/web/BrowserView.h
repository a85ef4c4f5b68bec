#pragma once

#include <functional>
#include <string>

namespace korvane {

// The browser inside the web window: it shows pages, follows links, and asks before each navigation.
class BrowserView {
public:
    struct Events {
        // Before every navigation, the program's own included; true cancels it.
        std::function<bool(const std::string& address)> beforeNavigate;
        // A link asks for a new browser window; true cancels that.
        std::function<bool()> newWindow;
        // A document (a page, or the browser's own error page) is on show.
        std::function<void()> documentComplete;
    };

    virtual ~BrowserView() = default;
    virtual void setEvents(Events events) = 0;
    virtual void navigate(const std::string& address) = 0;
    // The address of the document on show; empty before the first.
    virtual std::string locationUrl() = 0;
};

}  // namespace korvane
