/*
 * Tests LanguagePackListing, which is expected to scan a folder for language pack DLLs, fill a
 * language box view and, when asked, download outdated packs, here with a fake web and a temporary
 * folder. RecordingBox captures each row the listing adds and the row it selects. The languageList
 * vector receives one file name per row, with the built-in row as the empty name at index 0. The
 * fixture helpers line the two up by index. Further tests cover the free helpers
 * PackDownloadAddress, FindPackRow and IsVersionOlder, and the readers of version information.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FakeHttpClient.h"
#include "LanguagePackListing.h"
#include "PackVersion.h"
#include "TempDir.h"
#include "TestPacks.h"
#include "Versions.h"

namespace korvane {
namespace {

using test::FakeWeb;
using test::InstallPack;
using test::TempDir;

// The host handed to the listing in its SiteConfig; FakeWeb bodies and failures are keyed by
// addresses built on it.
constexpr const char* kSite = "www.korvane.test";

// Appends file as it stands, so a caller that expects an encoded request passes the name already
// percent-encoded.
std::string PackAddress(const std::string& file) {
    return std::string("http://") + kSite + "/download/additional/Korvane/language/" + file;
}

// The language box as the listing fills it.
class RecordingBox final : public LanguageBoxView {
public:
    // One row as the view received it: transparent is the flag's see-through colour for pack rows
    // and stays empty for the built-in row.
    struct Row {
        std::string caption;
        bool builtIn;
        std::optional<std::uint32_t> transparent;
    };
    void clearRows() override { rows.clear(); }
    void addBuiltInRow(const std::string& caption) override { rows.push_back({caption, true, std::nullopt}); }
    void addPackRow(const std::string& caption, const FlagPicture& flag) override {
        rows.push_back({caption, false, flag.transparent});
    }
    // Keeps only the last selected index; selected stays empty until the listing selects a row,
    // which tests check before they dereference it.
    void selectRow(int row) override { selected = row; }

    std::vector<Row> rows;
    std::optional<int> selected;
};

// Each test gets a fresh temporary language folder, a Lang reading from it, a FakeWeb serving
// bodies or failures by address, and a listing whose client factory hands out clients from that
// web, so tests see what was requested.
class Listing : public testing::Test {
protected:
    // Binds the recording box so that each GetLanguagePacks call in a test fills it.
    Listing() { listing.bind(box); }

    // Rows by file name (entry of the language list) and caption.
    std::map<std::string, std::string> listed() const {
        // Index 0 is the built-in row and is skipped. The size check reports a mismatch, and the
        // loop stops at the shorter of the two, so a mismatch still yields a map rather than
        // reading past either end.
        std::map<std::string, std::string> out;
        EXPECT_EQ(box.rows.size(), languageList.size());
        for (std::size_t i = 1; i < languageList.size() && i < box.rows.size(); ++i)
            out[languageList[i]] = box.rows[i].caption;
        return out;
    }

    // Returns the index of file in languageList, which is also its row in the box. An absent file
    // gives one past the last entry, so a caller may check it against the row count before
    // indexing.
    int rowOf(const std::string& file) const {
        const auto at = std::find(languageList.begin(), languageList.end(), file);
        return static_cast<int>(at - languageList.begin());
    }

    TempDir folder;
    RecordingMessagePump pump;
    Lang lang{folder.path(), pump};
    FakeWeb web;
    // Declared after lang, pump and web because members are built in declaration order, and the
    // listing takes lang and pump and its factory uses web.
    LanguagePackListing listing{lang, pump, {kSite, "korvane.test"}, [this] { return web.makeClient(); }};
    RecordingBox box;
    // Starts with a stale entry so tests show that GetLanguagePacks replaces the list rather than
    // appending to it.
    std::vector<std::string> languageList{"stale"};
};

// A leftover row in the box shows that the listing clears it first. With fetching allowed but no
// packs installed, nothing is requested.
TEST_F(Listing, WithoutPacksOnlyTheBuiltInRowIsListedAndSelected) {
    box.rows.push_back({"stale", false, std::nullopt});
    listing.GetLanguagePacks(true, languageList);
    EXPECT_EQ(lang.AppProductName, "Korvane");
    EXPECT_EQ(languageList, std::vector<std::string>{""});
    ASSERT_EQ(box.rows.size(), 1u);
    EXPECT_EQ(box.rows[0].caption, "Deutsch (standard)");
    EXPECT_TRUE(box.rows[0].builtIn);
    EXPECT_EQ(box.selected, 0);
    EXPECT_TRUE(web.requested.empty());
}

// Packs whose version information lacks a flag, names another product, is outdated for another
// product or is missing altogether are expected to stay out of the list, like non-DLL files,
// backups and sub-folders.
TEST_F(Listing, ListsExactlyThePacksThatKeepTheContract) {
    for (const char* pack : {"english", "english64", "swiss", "nodescription", "semicolon", "noflag",
                             "emptyflag", "badflag", "otherproduct", "lowerproduct", "noversion"}) {
        InstallPack(folder.path(), pack, std::string(pack) + ".dll");
    }
    InstallPack(folder.path(), "english", "Upper.DLL");  // the pattern ignores letter case
    InstallPack(folder.path(), "english", "english.dll.bak");
    folder.write("text.dll", "This is no DLL.");
    folder.write("empty.dll", "");
    std::filesystem::create_directory(folder / "folder.dll");
    InstallPack(folder.path(), "english", "folder.dll/inside.dll");  // sub-folders are not searched

    listing.GetLanguagePacks(false, languageList);
    EXPECT_EQ(listed(), (std::map<std::string, std::string>{
                            {"english.dll", "English"},
                            {"english64.dll", "English"},
                            {"Upper.DLL", "English"},
                            {"swiss.dll", "Deutsch (Schweiz)"},
                            {"nodescription.dll", "nodescription.dll"},  // no language name: the file's
                            {"semicolon.dll", "Eng;lish"},  // a ";" in the name no longer hides the pack
                        }));
    // The built-in row stays first, with an empty file name.
    EXPECT_EQ(languageList[0], "");
    EXPECT_EQ(box.rows[0].caption, "Deutsch (standard)");
    // Each flag's see-through colour is its pixel in column 0, row 14: the bottom stripe.
    EXPECT_EQ(box.rows[rowOf("english.dll")].transparent, 0xCF142Bu);
    EXPECT_EQ(box.rows[rowOf("swiss.dll")].transparent, 0xD52B1Eu);
}

// Each table row gives a LangDll setting and the file expected at the selected row. Matching
// ignores letter case, and an empty or unknown name selects the built-in row, whose file name is
// empty.
TEST_F(Listing, SelectsTheCurrentPackWhateverItsRowAndLetterCase) {
    for (const char* name : {"c.dll", "a.dll", "b.dll", "Zulu.dll"})
        InstallPack(folder.path(), "english", name);
    struct Row {
        std::string langDll;
        std::string selectedFile;
    };
    for (const Row& row :
         std::vector<Row>{{"b.dll", "b.dll"}, {"ZULU.DLL", "Zulu.dll"}, {"", ""}, {"gone.dll", ""}}) {
        lang.LangDll = row.langDll;
        listing.GetLanguagePacks(false, languageList);
        ASSERT_TRUE(box.selected);
        EXPECT_EQ(languageList.at(*box.selected), row.selectedFile) << row.langDll;
        EXPECT_EQ(lang.LangDll, row.langDll);  // the listing only reads it
    }
}

// With LangDll naming the english pack, the built-in row's caption comes in English instead of
// German.
TEST_F(Listing, TheBuiltInRowSpeaksTheCurrentPack) {
    InstallPack(folder.path(), "english", "english.dll");
    lang.LangDll = "english.dll";
    listing.GetLanguagePacks(false, languageList);
    EXPECT_EQ(box.rows[0].caption, "German (default)");
}

// Only the exact name test.bmp is removed; the differently cased Test.bmp is left alone.
TEST_F(Listing, RemovesTheLeftoverPictureFile) {
    folder.write("test.bmp", "BM");
    folder.write("Test.bmp", "BM");
    listing.GetLanguagePacks(false, languageList);
    EXPECT_FALSE(std::filesystem::exists(folder / "test.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Test.bmp"));
}

// Without fetching, no web client is even made. With fetching, only outdated.dll is requested:
// lowerproduct and noversion are installed but not fetched.
TEST_F(Listing, FetchesOnlyOurPacksOlderThanRequiredAndOnlyWhenAsked) {
    for (const char* pack : {"english", "swiss", "outdated", "lowerproduct", "noversion"})
        InstallPack(folder.path(), pack, std::string(pack) + ".dll");
    web.bodies[PackAddress("outdated.dll")] = test::BuiltPackBytes("english");

    listing.GetLanguagePacks(false, languageList);
    EXPECT_EQ(web.clientsMade, 0);

    listing.GetLanguagePacks(true, languageList);
    EXPECT_EQ(web.requested, std::vector<std::string>{PackAddress("outdated.dll")});
    EXPECT_EQ(TempDir::read(folder / "outdated.dll"), test::BuiltPackBytes("english"));
    // Listed with the flag of the fresh file.
    ASSERT_LT(rowOf("outdated.dll"), static_cast<int>(box.rows.size()));
    EXPECT_EQ(box.rows[rowOf("outdated.dll")].transparent, 0xCF142Bu);
    // The downloaded copy carries the newer version, which is what stops the next call from
    // fetching it again.
    EXPECT_EQ(GetFileVersionText(folder / "outdated.dll"), "1.1.0.0");
    // The fresh copy is not old any more: the next start asks for nothing.
    listing.GetLanguagePacks(true, languageList);
    EXPECT_EQ(web.requested.size(), 1u);
}

// Records pump runs and requests in order, and expects a pump run directly before and directly
// after the one request.
TEST_F(Listing, LetsWindowMessagesRunJustBeforeAndJustAfterEachFetch) {
    InstallPack(folder.path(), "outdated", "outdated.dll");
    std::vector<std::string> events;
    pump.action = [&] { events.push_back("pump"); };
    web.onGet = [&](const std::string&) { events.push_back("get"); };
    web.bodies[PackAddress("outdated.dll")] = test::BuiltPackBytes("outdated");
    listing.GetLanguagePacks(true, languageList);
    const auto get = std::find(events.begin(), events.end(), "get");
    ASSERT_NE(get, events.end());
    ASSERT_NE(get, events.begin());
    EXPECT_EQ(*(get - 1), "pump");
    ASSERT_NE(get + 1, events.end());
    EXPECT_EQ(*(get + 1), "pump");
}

// An empty body is not written over the pack, which is still listed with its old caption.
TEST_F(Listing, AnEmptyAnswerLeavesThePackAsItWas) {
    InstallPack(folder.path(), "outdated", "outdated.dll");
    web.bodies[PackAddress("outdated.dll")] = "";
    listing.GetLanguagePacks(true, languageList);
    EXPECT_EQ(TempDir::read(folder / "outdated.dll"), test::BuiltPackBytes("outdated"));
    EXPECT_EQ(listed().at("outdated.dll"), "Nederlands (oud)");
}

// Both packs fail. The test accepts either message, so it does not fix which failure is reported.
// The exception must still come only after the listing is complete and the current pack is
// selected.
TEST_F(Listing, AFailedFetchKeepsTheOldPackFinishesTheListingAndIsThrownAfterIt) {
    InstallPack(folder.path(), "outdated", "outdated.dll");
    InstallPack(folder.path(), "outdated", "second.dll");
    InstallPack(folder.path(), "english", "english.dll");
    web.failures[PackAddress("outdated.dll")] = "no connection";
    web.failures[PackAddress("second.dll")] = "second failure";
    lang.LangDll = "english.dll";
    std::string message;
    try {
        listing.GetLanguagePacks(true, languageList);
    } catch (const HttpError& e) {
        message = e.what();
    }
    EXPECT_TRUE(message == "no connection" || message == "second failure") << message;
    EXPECT_EQ(web.requested.size(), 2u);  // the second outdated pack was still tried
    EXPECT_EQ(TempDir::read(folder / "outdated.dll"), test::BuiltPackBytes("outdated"));
    EXPECT_EQ(listed().size(), 3u);
    EXPECT_EQ(box.selected, rowOf("english.dll"));
}

// Space, "#" and "?" are percent-encoded in the request, while the file on disk keeps its original
// name.
TEST_F(Listing, AskForAPackByItsNameAsOnePathSegment) {
    InstallPack(folder.path(), "outdated", "Mon pack #1?.dll");
    web.bodies[PackAddress("Mon%20pack%20%231%3F.dll")] = test::BuiltPackBytes("english");
    listing.GetLanguagePacks(true, languageList);
    EXPECT_EQ(web.requested, std::vector<std::string>{PackAddress("Mon%20pack%20%231%3F.dll")});
    EXPECT_EQ(TempDir::read(folder / "Mon pack #1?.dll"), test::BuiltPackBytes("english"));
}

// "/" becomes %2F so "../x" stays inside the one segment, each UTF-8 byte is encoded on its own,
// and CR, LF, ":" and space are encoded as well.
TEST(PackDownloadAddress, EncodesEverythingButUnreservedCharacters) {
    const SiteConfig site{"127.0.0.1:8080", "korvane.test"};
    EXPECT_EQ(PackDownloadAddress(site, "English.dll"),
              "http://127.0.0.1:8080/download/additional/Korvane/language/English.dll");
    EXPECT_EQ(PackDownloadAddress(site, "../x/y.dll"),
              "http://127.0.0.1:8080/download/additional/Korvane/language/..%2Fx%2Fy.dll");
    EXPECT_EQ(PackDownloadAddress(site,
                                  "Fran\xC3\xA7"
                                  "ais.dll"),
              "http://127.0.0.1:8080/download/additional/Korvane/language/Fran%C3%A7ais.dll");
    EXPECT_EQ(PackDownloadAddress(site, "a\r\nHost: x.dll"),
              "http://127.0.0.1:8080/download/additional/Korvane/language/a%0D%0AHost%3A%20x.dll");
}

// Matching ignores case for non-ASCII letters too (Ä and ä), needs the whole name rather than a
// prefix, and returns the first match when two entries differ only in case. An empty name finds
// the built-in entry, and an empty list finds nothing.
TEST(FindPackRow, FindsTheFirstEntryEqualIgnoringLetterCase) {
    const std::vector<std::string> list = {"", "English.dll", "\xC3\x84pfel.dll", "english.DLL"};
    EXPECT_EQ(FindPackRow(list, "English.dll"), 1);
    EXPECT_EQ(FindPackRow(list, "ENGLISH.DLL"), 1);
    EXPECT_EQ(FindPackRow(list, "\xC3\xA4PFEL.dll"), 2);
    EXPECT_EQ(FindPackRow(list, ""), 0);
    EXPECT_EQ(FindPackRow(list, "English"), std::nullopt);
    EXPECT_EQ(FindPackRow({}, ""), std::nullopt);
}

// Each row states what IsVersionOlder(a, b) must return. The comments show how texts with fewer or
// more parts, or with parts that are not whole numbers, are read.
TEST(IsVersionOlder, ComparesFourNumbersFromMajorToBuild) {
    struct Row {
        const char* a;
        const char* b;
        bool older;
    };
    for (const Row& row : std::vector<Row>{
             {"1.0.9.9", "1.1.0.0", true},
             {"1.10.0.0", "1.9.0.0", false},  // numbers, not texts
             {"1.1.0.0", "1.1.0.0", false},
             {"1.2.0.0", "1.1.0.0", false},
             {"1.0.255.255", "1.1.0.0", true},
             {"7", "0.0.0.8", true},  // no "." at all: 0.0.0.7
             {"7", "0.0.0.7", false},
             {"1.2", "1.1.0.0", true},  // 1.0.0.2
             {"", "0.0.0.1", true},
             {"a.b.c.d", "0.0.0.0", false},
             {"99999999999.0.0.0", "1.0.0.0", true},  // too large for a whole number: 0
             {"-1.0.0.0", "0.0.0.0", true},
             {" 2.0.0.0", "1.0.0.0", false},
             {"2 .0.0.0", "1.0.0.0", true},
             {"1.1.0.0.5", "1.1.0.1", true},  // the rest "0.5" is no whole number
         }) {
        EXPECT_EQ(IsVersionOlder(row.a, row.b), row.older) << row.a << " < " << row.b;
    }
}

// GetDescriptionAndProduct joins description and product with ";" without escaping, so a ";" in
// the description passes through unchanged. Missing version information, a non-DLL file or a
// missing file all give an empty text.
TEST(PackVersion, ReadsTheVersionInformationOfFiles) {
    TempDir folder;
    folder.write("text.dll", "not a DLL");
    EXPECT_EQ(GetDescriptionAndProduct(test::BuiltPack("english")), "English;Korvane");
    EXPECT_EQ(GetDescriptionAndProduct(test::BuiltPack("semicolon")), "Eng;lish;Korvane");
    EXPECT_EQ(GetDescriptionAndProduct(test::BuiltPack("nodescription")), ";Korvane");
    EXPECT_EQ(GetDescriptionAndProduct(test::BuiltPack("noversion")), "");
    EXPECT_EQ(GetDescriptionAndProduct(folder / "text.dll"), "");
    EXPECT_EQ(GetDescriptionAndProduct(folder / "missing.dll"), "");
    EXPECT_EQ(GetFileVersionText(test::BuiltPack("outdated")), "1.0.255.255");
    EXPECT_EQ(GetFileVersionText(test::BuiltPack("swiss")), "1.2.0.0");
    EXPECT_EQ(GetFileVersionText(test::BuiltPack("noversion")), "");
    EXPECT_EQ(GetProgramVersion(), "1.2.0.2");
}

}  // namespace
}  // namespace korvane
