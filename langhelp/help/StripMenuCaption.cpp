/*
 * Removes every ampersand before trimming, so blanks after "..." cannot hide it: "&Info ... " ends
 * as "Info".
 */
#include "StripMenuCaption.h"

#include <algorithm>

#include "Trim.h"

namespace korvane {

std::string StripMenuCaption(std::string_view caption) {
    std::string text(caption);
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    text = TrimControls(text);
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0)
        text = TrimControls(text.substr(0, text.size() - 3));
    return text;
}

}  // namespace korvane
