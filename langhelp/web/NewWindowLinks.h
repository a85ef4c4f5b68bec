#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Links of a page that open a new browser window (an anchor whose target is not the same frame) carry this
// in front of their address once marked, so that a click on them asks for a new window.
inline constexpr std::string_view kNewWindowScheme = "korvane-new-window:";

// The page with the address of every such anchor marked; everything else stays byte for byte. Anchors are
// found outside comments, with their attributes quoted or not and names in any letter case.
std::string MarkNewWindowLinks(std::string_view html);

}  // namespace korvane
