#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <map>
#include <memory>
#include <string>

#include "BrowserView.h"
#include "HttpClient.h"
#include "MessagePump.h"
#include "SiteConfig.h"

namespace korvane {

// The web window's browser: a text browser that fetches its pages over http and https only, through the
// program's HTTP client, and shows them. Links are followed in the same view after the before-navigate
// event allowed it; links that would open a new window ask for one instead. Pictures and style sheets come
// from the maker's site only; nothing is read from local files.
class QtBrowserView : public QTextBrowser, public BrowserView {
    Q_OBJECT

public:
    explicit QtBrowserView(QWidget* parent = nullptr);

    // The client pages are fetched with and the pump that keeps the window alive while one comes in.
    void setup(std::unique_ptr<HttpClient> client, MessagePump& pump, SiteConfig site);

    void setEvents(Events events) override { events_ = std::move(events); }
    // Asks the before-navigate event, then loads the page once the caller's handler has finished.
    void navigate(const std::string& address) override;
    // The page on show or being loaded; "about:neterror" after a page failed to load.
    std::string locationUrl() override { return location_; }

    // Follows a link of the page on show, as a click on it does.
    void followLink(const QUrl& link);
    bool loading() const { return loading_; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void loadPending();
    void show(const std::string& address, const HttpResponse& response);
    void showError(const std::string& message);

    std::unique_ptr<HttpClient> client_;
    MessagePump* pump_ = nullptr;
    SiteConfig site_;
    Events events_;
    std::string location_;
    std::string pending_;
    bool loading_ = false;
    std::map<QString, QVariant> resources_;
};

}  // namespace korvane
