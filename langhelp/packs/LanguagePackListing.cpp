/*
 * Lists the language packs in the program folder into the language box and, when asked, fetches
 * fresh copies of outdated ones. GetLanguagePacks walks the folder, reads each DLL's version
 * information and flag, and calls refresh for packs of this product whose version is below the
 * required one; refresh downloads through the client factory and replaces the file. The view must
 * be bound before listing. Row indices in the box stay equal to indices in languageList, so
 * FindPackRow's result can select a row.
 */
#include "LanguagePackListing.h"

#include <dirent.h>

#include <cctype>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "AsciiText.h"
#include "AtomicFile.h"
#include "PackFile.h"
#include "PackVersion.h"
#include "PeResourceFile.h"
#include "Versions.h"

namespace korvane {

namespace {

constexpr int kBuiltInCaption = 115;
constexpr int kRequiredVersion = 0;
constexpr mode_t kPackFileMode = 0644;
constexpr const char* kPackPath = "/download/additional/Korvane/language/";
constexpr const char* kLeftover = "test.bmp";

// The names of the folder's entries in the order the file system returns them.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    // Yields an empty list when the folder cannot be opened; the entries "." and ".." are included
    // and left to the caller's suffix test.
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

}  // namespace

std::optional<int> FindPackRow(const std::vector<std::string>& languageList, std::string_view name) {
    for (std::size_t i = 0; i < languageList.size(); ++i) {
        if (SamePackName(languageList[i], name))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string PackDownloadAddress(const SiteConfig& site, std::string_view fileName) {
    // Every byte outside the unreserved set becomes %XX, so "Deutsch A.dll" gives
    // "Deutsch%20A.dll" and a "/" in a name becomes "%2F".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string segment;
    for (unsigned char c : fileName) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            segment += static_cast<char>(c);
        } else {
            segment += '%';
            segment += kHex[c >> 4];
            segment += kHex[c & 0xF];
        }
    }
    return "http://" + site.host + kPackPath + segment;
}

HttpSettings WebHttpSettings() {
    HttpSettings settings;
    settings.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    settings.accept = "text/html, */*";
    return settings;
}

LanguagePackListing::LanguagePackListing(Lang& lang, MessagePump& pump, SiteConfig site,
                                         HttpClientFactory makeClient)
    : lang_(lang), pump_(pump), site_(std::move(site)), makeClient_(std::move(makeClient)) {}

void LanguagePackListing::GetLanguagePacks(bool update, std::vector<std::string>& languageList) {
    if (view_ == nullptr)
        throw std::logic_error("the language box is not bound");
    const std::filesystem::path folder = lang_.programFolder();
    lang_.AppProductName = OwnVersionInfo::kProductName;
    languageList.clear();
    view_->clearRows();

    std::error_code ignored;
    std::filesystem::remove(folder / kLeftover, ignored);
    view_->addBuiltInRow(lang_.GetLangString(lang_.LangDll, kBuiltInCaption));
    // The empty entry keeps index 0 for the built-in row, so each later name sits at the same
    // index as its row in the box.
    languageList.emplace_back();

    std::exception_ptr firstFailure;
    for (const std::string& name : FolderEntries(folder)) {
        const std::filesystem::path path = folder / name;
        // Only files ending in ".dll", in any letter case, are tried; a failed directory test
        // counts as not a directory.
        if (!EndsWithIgnoringAsciiCase(name, ".dll") || std::filesystem::is_directory(path, ignored))
            continue;
        auto pe = PeResourceFile::open(path);
        if (!pe)
            continue;
        // Description and product are read as two fields, so a ";" in a language's name cannot spoil
        // the product test.
        const auto version = ReadPackVersion(*pe);
        const bool ours = version && version->product == lang_.AppProductName;
        if (update && ours && version->version &&
            IsVersionOlder(*version->version, lang_.GetOwnString(kRequiredVersion))) {
            // A failed fetch is remembered rather than thrown at once, so the remaining packs are
            // still listed; only the first failure is kept.
            try {
                refresh(name, path);
            } catch (...) {
                if (!firstFailure)
                    firstFailure = std::current_exception();
            }
            // Reopened because refresh may have replaced the file; if it can no longer be opened,
            // the pack is left out.
            pe = PeResourceFile::open(path);
            if (!pe)
                continue;
        }
        const auto flag = ReadPackFlag(*pe);
        // A pack needs both a flag and this product's name to be listed; the caption falls back to
        // the file name when the description is empty.
        if (flag && ours) {
            view_->addPackRow(version->description.empty() ? name : version->description, *flag);
            languageList.push_back(name);
        }
    }

    // Selection happens before any stored failure is rethrown, so the box is filled and a row
    // selected even when the call throws.
    view_->selectRow(FindPackRow(languageList, lang_.LangDll).value_or(0));
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

void LanguagePackListing::refresh(const std::string& name, const std::filesystem::path& path) {
    // The pump runs before the fetch and, through the guard's destructor, after it on every exit,
    // including an empty answer or a thrown error.
    pump_.run();
    struct PumpAfter {
        MessagePump& pump;
        ~PumpAfter() { pump.run(); }
    } pumpAfter{pump_};
    const auto client = makeClient_();
    const HttpResponse response = client->get(PackDownloadAddress(site_, name));
    // An empty answer is no pack: the old file stays and is fetched again next time.
    if (response.body.empty())
        return;
    // Write errors are rethrown as runtime_error naming the pack's path; errors from the client
    // itself pass through unchanged.
    try {
        ReplaceFileAtomically(path, response.body, kPackFileMode);
    } catch (const std::system_error& e) {
        throw std::runtime_error("The language pack " + path.string() + " could not be written: " + e.what());
    }
}

}  // namespace korvane
