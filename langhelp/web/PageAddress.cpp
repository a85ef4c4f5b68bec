/*
 * Builds the address of a page on the maker's site, with query values that tell the page the
 * program's language, name, colours, font and version. Each colour goes through ColorToHexTriplet
 * and then EncodeUrlParam, so 0x1A2B3C becomes "#1A2B3C" and then "%231A2B3C".
 */
#include "PageAddress.h"

#include <algorithm>
#include <cstdio>

namespace korvane {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool CopiedAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '@' || c == '_';
}

}  // namespace

std::string EncodeUrlParam(std::string_view text) {
    // find returns npos when there is no NUL, and substr then keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::string out;
    // Each byte becomes at most three characters, so the loop never has to grow the string.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (CopiedAsIs(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else if (c == '\\') {
            out += '/';
        } else {
            // The high nibble picks the first digit and the low nibble the second, so '#' (0x23)
            // gives "%23".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string ColorToHexTriplet(std::uint32_t rgb) {
    // Seven characters plus the terminating NUL fit exactly, and the masks keep each channel to
    // two hex digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>((rgb >> 16) & 0xFF),
                  static_cast<unsigned>((rgb >> 8) & 0xFF), static_cast<unsigned>(rgb & 0xFF));
    return text;
}

std::string BuildPageAddress(const SiteConfig& site, std::string_view page, const PageParameters& p) {
    std::string version = p.programVersion;
    std::replace(version.begin(), version.end(), '.', '_');
    // Encoded once because both clWindowText and clBtnText carry the window text colour.
    const std::string colourWindowText = EncodeUrlParam(ColorToHexTriplet(p.windowText));
    return "http://" + site.host + "/download/additional/" + std::string(page) + ".php" +  //
           "?Lang=" + p.languageCode +                                                     //
           "&App=" + p.appName +                                                           //
           "&clWindow=" + EncodeUrlParam(ColorToHexTriplet(p.editWindow)) +                //
           "&clWindowText=" + colourWindowText +                                           //
           "&clBtnFace=" + EncodeUrlParam(ColorToHexTriplet(p.btnFace)) +                  //
           "&clBtnHighlight=" + EncodeUrlParam(ColorToHexTriplet(p.btnHighlight)) +        //
           "&clBtnShadow=" + EncodeUrlParam(ColorToHexTriplet(p.btnShadow)) +              //
           "&clBtnText=" + colourWindowText +                                              //
           "&winFont=" + EncodeUrlParam(p.fontName) +                                      //
           "&winFontSize=" + std::to_string(p.fontPoints) +                                //
           "&Version=" + EncodeUrlParam(version) +                                         //
           "&Sprache=" + p.languageCode;
}

}  // namespace korvane
