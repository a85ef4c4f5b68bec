#include "QtBrowserView.h"

#include <QMetaObject>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTextDocument>
#include <algorithm>

#include "AsciiText.h"
#include "LinkRequest.h"
#include "NewWindowLinks.h"

namespace korvane {

namespace {

constexpr const char* kErrorLocation = "about:neterror";
// A page is drawn with its pictures; more than these many of them are not fetched.
constexpr std::size_t kMaxResources = 64;

QString Decoded(const QByteArray& bytes, const std::string& contentType) {
    // A byte-order mark first, then the server's header, then the page's meta tag (UTF-8 without one);
    // an encoding that none of them names readably is taken as Latin-1.
    if (const auto marked = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*marked).decode(bytes);
    const auto charset = contentType.find("charset=");
    if (charset != std::string::npos) {
        QStringDecoder decoder(contentType.substr(charset + 8).c_str());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    if (const auto declared = QStringConverter::encodingForHtml(bytes))
        return QStringDecoder(*declared).decode(bytes);
    return QString::fromLatin1(bytes);
}

// Browsers read a backslash in a web address, or in one relative to the page, as a slash. The text
// browser hands a page's link over with each of its backslashes escaped ("%5C"), so they are read back
// here, up to the query; links to other kinds of addresses keep them.
std::string BackslashesAsSlashes(const std::string& address) {
    const std::size_t end = std::min({address.find('?'), address.find('#'), address.size()});
    const std::size_t colon = address.find(':');
    const bool hasScheme = colon < end && address.find_first_of("/%") > colon;
    if (hasScheme && !StartsWithIgnoringAsciiCase(address, "http:") &&
        !StartsWithIgnoringAsciiCase(address, "https:"))
        return address;
    std::string out;
    std::size_t i = 0;
    for (; i < end; ++i) {
        if (address[i] == '%' && i + 2 < end && address[i + 1] == '5' &&
            (address[i + 2] == 'C' || address[i + 2] == 'c')) {
            out += '/';
            i += 2;
        } else {
            out += address[i];
        }
    }
    return out + address.substr(i);
}

bool IsTextType(const std::string& contentType, const char* type) {
    return contentType.rfind(type, 0) == 0;
}

}  // namespace

QtBrowserView::QtBrowserView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &QtBrowserView::followLink);
}

void QtBrowserView::setup(std::unique_ptr<HttpClient> client, MessagePump& pump, SiteConfig site) {
    client_ = std::move(client);
    pump_ = &pump;
    site_ = std::move(site);
}

void QtBrowserView::navigate(const std::string& address) {
    if (events_.beforeNavigate && events_.beforeNavigate(address))
        return;
    location_ = address;
    const bool queued = !pending_.empty() || loading_;
    pending_ = address;
    if (!queued)
        QMetaObject::invokeMethod(this, &QtBrowserView::loadPending, Qt::QueuedConnection);
}

void QtBrowserView::followLink(const QUrl& link) {
    std::string address = link.toString(QUrl::FullyEncoded).toStdString();
    if (address.rfind(kNewWindowScheme, 0) == 0) {
        const bool cancelled = !events_.newWindow || events_.newWindow();
        if (cancelled)
            return;
        address.erase(0, kNewWindowScheme.size());
    }
    address = BackslashesAsSlashes(address);
    const QUrl target =
        QUrl(QString::fromStdString(location_)).resolved(QUrl(QString::fromStdString(address)));
    navigate(target.toString(QUrl::FullyEncoded).toStdString());
}

void QtBrowserView::loadPending() {
    if (loading_ || client_ == nullptr)
        return;
    while (!pending_.empty()) {
        const std::string address = pending_;
        pending_.clear();
        HttpResponse response;
        std::string failure;
        loading_ = true;
        try {
            // Other handlers run while the page comes in; a newer navigation stops this one.
            response = client_->get(address, {{},
                                              [this](std::int64_t) {
                                                  pump_->run();
                                                  return pending_.empty();
                                              },
                                              {}});
        } catch (const HttpCancelled&) {
            failure = "cancelled";
        } catch (const HttpError& e) {
            failure = e.what();
        }
        loading_ = false;
        if (!pending_.empty())
            continue;
        if (failure.empty()) {
            show(address, response);
        } else {
            showError(failure);
        }
    }
}

void QtBrowserView::show(const std::string& address, const HttpResponse& response) {
    resources_.clear();
    location_ = address;
    const QByteArray bytes = QByteArray::fromStdString(response.body);
    document()->setMetaInformation(QTextDocument::DocumentUrl, QString::fromStdString(address));
    if (response.contentType.empty() || IsTextType(response.contentType, "text/html")) {
        setHtml(
            QString::fromStdString(MarkNewWindowLinks(Decoded(bytes, response.contentType).toStdString())));
    } else if (IsTextType(response.contentType, "text/")) {
        setPlainText(Decoded(bytes, response.contentType));
    } else {
        setPlainText(tr("This file cannot be shown here: %1").arg(QString::fromStdString(address)));
    }
    if (events_.documentComplete)
        events_.documentComplete();
}

void QtBrowserView::showError(const std::string& message) {
    resources_.clear();
    location_ = kErrorLocation;
    setHtml("<html><body><h3>" + tr("The page cannot be shown.") + "</h3><p>" +
            QString::fromStdString(message).toHtmlEscaped() + "</p></body></html>");
    if (events_.documentComplete)
        events_.documentComplete();
}

QVariant QtBrowserView::loadResource(int type, const QUrl& name) {
    const QUrl target = QUrl(QString::fromStdString(location_)).resolved(name);
    const QString key = target.toString(QUrl::FullyEncoded);
    if (const auto known = resources_.find(key); known != resources_.end())
        return known->second;
    QVariant resource;
    const std::string address = key.toStdString();
    // Only what the maker's site serves, only while no page is coming in, and never a local file.
    const bool allowed =
        (type == QTextDocument::ImageResource || type == QTextDocument::StyleSheetResource) &&
        HostWithinDomain(HttpHost(address), site_.domain) && !loading_ && client_ != nullptr &&
        resources_.size() < kMaxResources;
    if (allowed) {
        try {
            const HttpResponse response = client_->get(address);
            const QByteArray bytes = QByteArray::fromStdString(response.body);
            resource = type == QTextDocument::StyleSheetResource ? QVariant(QString::fromUtf8(bytes))
                                                                 : QVariant(bytes);
        } catch (const HttpError&) {
            // A picture that cannot be had is left out, as browsers do.
        }
    }
    resources_[key] = resource;
    return resource;
}

}  // namespace korvane
