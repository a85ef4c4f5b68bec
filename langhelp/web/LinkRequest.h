#pragma once

#include <string>
#include <string_view>

#include "SiteConfig.h"

namespace korvane {

// What the web window does with a navigation the browser is about to make.
struct LinkRequest {
    enum class Kind {
        Follow,        // let the browser go there
        DownloadPack,  // cancel it and download the pack `fileName` from `link`
        Refuse,        // cancel it and do nothing
        CloseWindow,   // cancel it and end the language window
    };
    Kind kind = Kind::Follow;
    std::string link;      // the address without its query, backslashes turned into "/"
    std::string fileName;  // the pack's file name, the link's last path segment with its escapes decoded
};

// A link whose query holds "IsLangFile=true" asks for a pack: it is downloaded only when its last path
// segment names a ".dll" file (letter case ignored) that stays in the program folder (no ":", "/", "\" or
// NUL once decoded), and only from an http or https address on a host within the site's domain; any other
// such link is refused. A query with "ExtractRes=true" closes the window; everything else is followed.
LinkRequest ClassifyNavigation(std::string_view address, const SiteConfig& site);

// The host of an http or https address (without user, port or brackets), lower case; empty for any other
// address.
std::string HttpHost(std::string_view address);

}  // namespace korvane
