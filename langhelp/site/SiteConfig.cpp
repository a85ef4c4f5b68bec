/*
 * Builds the site settings from build-time macros, lowering the domain, and tests host names
 * against that domain by whole labels.
 */
#include "SiteConfig.h"

#include "AsciiText.h"

namespace korvane {

SiteConfig BuiltInSiteConfig() {
    return {KORVANE_SITE_HOST, ToAsciiLower(KORVANE_SITE_DOMAIN)};
}

bool HostWithinDomain(std::string_view host, std::string_view domain) {
    if (domain.empty())
        return false;
    std::string h = ToAsciiLower(host);
    const std::string d = ToAsciiLower(domain);
    // A fully qualified name may end in a dot.
    if (!h.empty() && h.back() == '.')
        h.pop_back();
    if (h == d)
        return true;
    return h.size() > d.size() && h.compare(h.size() - d.size(), d.size(), d) == 0 &&
           h[h.size() - d.size() - 1] == '.';
}

AboutAddresses BuiltInAboutAddresses() {
    return {KORVANE_ABOUT_NOTICE, KORVANE_ABOUT_MAKER_ADDRESS, KORVANE_ABOUT_OSKELT_ADDRESS,
            KORVANE_ABOUT_VELMORA_ADDRESS};
}

}  // namespace korvane
