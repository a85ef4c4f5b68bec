#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpClient.h"
#include "Lang.h"
#include "LanguageBoxView.h"
#include "MessagePump.h"
#include "SiteConfig.h"

namespace korvane {

// The row of `name` in the list of pack file names: the first entry equal to it, letter case ignored (the
// program's earlier home matched file names so). Nothing when no entry matches; the empty name finds the
// built-in row.
std::optional<int> FindPackRow(const std::vector<std::string>& languageList, std::string_view name);

// The address of a pack's fresh copy on the maker's site; the file name is percent-encoded as one path
// segment, so no name can change what is asked for.
std::string PackDownloadAddress(const SiteConfig& site, std::string_view fileName);

// How the program's own web requests present themselves.
HttpSettings WebHttpSettings();

// The listing of the installed language packs into the language box, fetching fresh copies of packs older
// than the program requires.
class LanguagePackListing {
public:
    LanguagePackListing(Lang& lang, MessagePump& pump, SiteConfig site, HttpClientFactory makeClient);

    void bind(LanguageBoxView& view) { view_ = &view; }

    // Refills the box and `languageList` (entry 0 empty: the built-in texts; then one file name per row,
    // in the order the folder lists them), sets the program's product name and selects the row of the
    // current pack (row 0 when it is not listed). With `update`, every pack older than the required version
    // is fetched anew first; a failed fetch leaves that pack as it was, the listing goes on, and the first
    // failure is thrown once the listing is complete.
    void GetLanguagePacks(bool update, std::vector<std::string>& languageList);

private:
    void refresh(const std::string& name, const std::filesystem::path& path);

    Lang& lang_;
    MessagePump& pump_;
    SiteConfig site_;
    HttpClientFactory makeClient_;
    LanguageBoxView* view_ = nullptr;
};

}  // namespace korvane
