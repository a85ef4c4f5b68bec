#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Where the maker's web site is: the host that serves the pages and packs (it may carry a port), and the
// domain (lower case) that every page of the site lies in. The build fixes them; tests give their own.
struct SiteConfig {
    std::string host;
    std::string domain;
};

SiteConfig BuiltInSiteConfig();

// Whether `host` (a host name without port) is `domain` itself or lies beneath it; letter case ignored.
bool HostWithinDomain(std::string_view host, std::string_view domain);

// The about box's fixed texts: the maker's notice line and the three web addresses it links to.
struct AboutAddresses {
    std::string notice;
    std::string makerAddress;
    std::string oskeltAddress;
    std::string velmoraAddress;
};

AboutAddresses BuiltInAboutAddresses();

}  // namespace korvane
