// The refresh of outdated packs against a real web server on loopback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CurlHttpClient.h"
#include "LanguagePackListing.h"
#include "LocalHttpServer.h"
#include "LoopbackHttpSettings.h"
#include "TempDir.h"
#include "TestPacks.h"

namespace korvane {
namespace {

using test::TempDir;

// Counts rows only; captions, flags and the selection are ignored.
class NoBox final : public LanguageBoxView {
public:
    void clearRows() override { rows = 0; }
    void addBuiltInRow(const std::string&) override { ++rows; }
    void addPackRow(const std::string&, const FlagPicture&) override { ++rows; }
    void selectRow(int) override {}
    int rows = 0;
};

class LanguagePackRefresh : public testing::Test {
protected:
    // Every test starts with one outdated pack installed, so a fetching listing requests exactly
    // that file.
    LanguagePackRefresh() {
        listing.bind(box);
        test::InstallPack(folder.path(), "outdated", "outdated.dll");
    }

    test::LocalHttpServer server;
    TempDir folder;
    NullMessagePump pump;
    Lang lang{folder.path(), pump};
    // Uses the real curl client with loopback settings against the local server, whose host
    // becomes the site host.
    LanguagePackListing listing{lang, pump, {server.host(), "127.0.0.1"}, [] {
                                    return std::make_unique<CurlHttpClient>(test::LoopbackHttpSettings());
                                }};
    NoBox box;
    std::vector<std::string> languageList;
};

TEST_F(LanguagePackRefresh, ReplacesAnOutdatedPackWithTheServersCopy) {
    server.put("/download/additional/Korvane/language/outdated.dll", test::BuiltPackBytes("english"));
    listing.GetLanguagePacks(true, languageList);
    EXPECT_EQ(TempDir::read(folder / "outdated.dll"), test::BuiltPackBytes("english"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/download/additional/Korvane/language/outdated.dll");
    // The server sees this fixed user agent on each pack request.
    EXPECT_EQ(requests[0].userAgent, "Mozilla/3.0 (compatible; Indy Library)");
    // The built-in row plus the refreshed pack.
    EXPECT_EQ(box.rows, 2);
}

// Nothing is put on the server for the pack. The resulting HttpError reaches the caller only after
// the listing is built, and the old file stays listed and unchanged.
TEST_F(LanguagePackRefresh, AnErrorStatusKeepsThePackListedAndReachesTheCaller) {
    EXPECT_THROW(listing.GetLanguagePacks(true, languageList), HttpError);
    EXPECT_EQ(TempDir::read(folder / "outdated.dll"), test::BuiltPackBytes("outdated"));
    EXPECT_EQ(languageList, (std::vector<std::string>{"", "outdated.dll"}));
}

// A free port with no server behind it: the failed connection also surfaces as HttpError, and the
// pack is not touched.
TEST_F(LanguagePackRefresh, AServerThatIsNotThereIsAnErrorToo) {
    LanguagePackListing offline{
        lang, pump, {"127.0.0.1:" + std::to_string(test::FreeLoopbackPort()), "x"}, [] {
            return std::make_unique<CurlHttpClient>(test::LoopbackHttpSettings());
        }};
    offline.bind(box);
    EXPECT_THROW(offline.GetLanguagePacks(true, languageList), HttpError);
    EXPECT_EQ(TempDir::read(folder / "outdated.dll"), test::BuiltPackBytes("outdated"));
}

}  // namespace
}  // namespace korvane
