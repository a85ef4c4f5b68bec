#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SiteConfig.h"

namespace korvane {

// A text as a query value: letters, digits and "*-.@_" stay, a blank becomes "+", a backslash "/", and
// every other byte "%" and two upper-case hex digits. The text ends at its first NUL character.
std::string EncodeUrlParam(std::string_view text);

// "#RRGGBB" in upper-case hex for a colour given as 0xRRGGBB.
std::string ColorToHexTriplet(std::uint32_t rgb);

// What the site's pages are told so they can speak the program's language and wear its colours.
struct PageParameters {
    std::string languageCode;  // text 122 of the current pack
    std::string appName;
    std::uint32_t editWindow = 0;  // the colour of an edit field
    std::uint32_t windowText = 0;  // the window's font colour
    std::uint32_t btnFace = 0;     // the window's colour
    std::uint32_t btnHighlight = 0;
    std::uint32_t btnShadow = 0;
    std::string fontName;
    int fontPoints = 0;
    std::string programVersion;  // "a.b.c.d"
};

// The address of page `page` ("help" or "language") on the maker's site.
std::string BuildPageAddress(const SiteConfig& site, std::string_view page, const PageParameters& parameters);

}  // namespace korvane
