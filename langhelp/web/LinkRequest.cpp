/*
 * Decides what the web window does with each navigation. ClassifyNavigation splits off the query,
 * and a pack request is checked against the file-name rules and, through HttpHost and
 * HostWithinDomain, against the site's domain. PercentDecoded and IsPackFileName serve only that
 * pack path.
 */
#include "LinkRequest.h"

#include <algorithm>

#include "AsciiText.h"
#include "HttpClient.h"

namespace korvane {

namespace {

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" is decoded only when two hex digits follow; otherwise it is copied as it stands,
        // so "a%2" stays "a%2" and "%41b" gives "Ab".
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsPackFileName(const std::string& name) {
    if (name.size() < 4 || !EndsWithIgnoringAsciiCase(name, ".dll"))
        return false;
    // The decoded name is refused if it holds a colon, either slash or a NUL byte, the four
    // characters of the explicit-length string.
    return name.find_first_of(std::string(":/\\\0", 4)) == std::string::npos;
}

}  // namespace

std::string HttpHost(std::string_view address) {
    const std::string text(address);
    if (!IsHttpAddress(text))
        return {};
    std::string_view rest = address.substr(address.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        return close == std::string_view::npos ? std::string() : ToAsciiLower(rest.substr(1, close - 1));
    }
    return ToAsciiLower(rest.substr(0, rest.find(':')));
}

LinkRequest ClassifyNavigation(std::string_view address, const SiteConfig& site) {
    std::string text(address);
    // Backslashes become slashes before the split, so a link ending "dir\b.dll" yields the file
    // name "b.dll".
    std::replace(text.begin(), text.end(), '\\', '/');
    LinkRequest request;
    const auto question = text.find('?');
    const std::string query = question == std::string::npos ? std::string() : text.substr(question + 1);
    request.link = text.substr(0, question);

    // The pack test comes first, so a query holding both markers is never treated as closing the
    // window.
    if (query.find("IsLangFile=true") != std::string::npos) {
        const auto slash = request.link.rfind('/');
        request.fileName =
            PercentDecoded(slash == std::string::npos ? request.link : request.link.substr(slash + 1));
        const bool fromSite = HostWithinDomain(HttpHost(request.link), site.domain);
        request.kind = IsPackFileName(request.fileName) && fromSite ? LinkRequest::Kind::DownloadPack
                                                                    : LinkRequest::Kind::Refuse;
        return request;
    }
    if (query.find("ExtractRes=true") != std::string::npos) {
        request.kind = LinkRequest::Kind::CloseWindow;
        return request;
    }
    request.kind = LinkRequest::Kind::Follow;
    return request;
}

}  // namespace korvane
