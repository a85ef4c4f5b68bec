#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// What the web windows share: the page that the window created last shows, the expected size of the
// running download, and whether a pack was saved since the language window last cleared the flag.
struct WebState {
    std::string WebPage;  // "help" or "language"
    std::int64_t DownloadTotal = 0;
    bool LanguageDownloaded = false;
};

inline constexpr const char* kHelpPage = "help";
inline constexpr const char* kLanguagePage = "language";

}  // namespace korvane
