/*
 * Table-driven tests of the address helpers the web window relies on. They cover encoding page
 * parameters, writing colours, building the page address, sorting a navigation into follow,
 * download, refuse or close, reading an address's host, and marking anchors that open another
 * window. Each row is checked on its own and streams its input into the failure message, so one
 * bad row does not hide the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkRequest.h"
#include "NewWindowLinks.h"
#include "PageAddress.h"

namespace korvane {
namespace {

// Letters, digits and *-.@_ are copied and a space becomes +. A backslash becomes a slash rather
// than %5C. Every other byte, ~ and + included, becomes % followed by two upper-case hex digits,
// one escape per byte of a multi-byte character.
TEST(EncodeUrlParam, CopiesTheSafeCharactersAndEscapesTheRest) {
    struct Row {
        std::string text;
        std::string encoded;
    };
    for (const Row& row : std::vector<Row>{
             {"MS Sans Serif", "MS+Sans+Serif"},
             {"a\\b", "a/b"},
             {"50%", "50%25"},
             {"#FF0000", "%23FF0000"},
             {"*-.@_", "*-.@_"},
             {"/", "%2F"},
             {"a&b=c?d", "a%26b%3Dc%3Fd"},
             {std::string("ab\0cd", 5), "ab"},  // the text ends at its first NUL
             {"\xC3\xBC", "%C3%BC"},            // each byte of a character
             {"~+", "%7E%2B"},
             {"", ""},
         }) {
        EXPECT_EQ(EncodeUrlParam(row.text), row.encoded) << row.text;
    }
}

// Each byte of the value is written as two upper-case hex digits, highest byte first, with leading
// zeros kept: 0x0A0B0C gives #0A0B0C.
TEST(ColorToHexTriplet, WritesRedGreenBlueInUpperCase) {
    EXPECT_EQ(ColorToHexTriplet(0xFFFFFF), "#FFFFFF");
    EXPECT_EQ(ColorToHexTriplet(0xFF0000), "#FF0000");
    EXPECT_EQ(ColorToHexTriplet(0x0A0B0C), "#0A0B0C");
    EXPECT_EQ(ColorToHexTriplet(0x12ABEF), "#12ABEF");
}

// The parameters come out in a set order, whatever order they were assigned in. Colours pass
// through ColorToHexTriplet and then EncodeUrlParam, so # becomes %23, and spaces in the font name
// become +. Version has its dots replaced by underscores, and the language code appears twice: as
// Lang first and as Sprache last.
TEST(BuildPageAddress, PutsTheParametersInTheirOrderEncodingOnlyTheMarkedOnes) {
    PageParameters p;
    p.languageCode = "DE";
    p.appName = "Korvane";
    p.editWindow = 0xFFFFFF;
    p.windowText = 0x000000;
    p.btnFace = 0xD4D0C8;
    p.btnHighlight = 0xFFFFFF;
    p.btnShadow = 0x808080;
    p.fontName = "MS Sans Serif";
    p.fontPoints = 8;
    p.programVersion = "1.2.0.2";
    // Only the site's first field, the host, shows in the address; the domain plays no part in it.
    EXPECT_EQ(BuildPageAddress({"www.korvane.example", "korvane.example"}, "help", p),
              "http://www.korvane.example/download/additional/help.php?Lang=DE&App=Korvane"
              "&clWindow=%23FFFFFF&clWindowText=%23000000&clBtnFace=%23D4D0C8&clBtnHighlight=%23FFFFFF"
              "&clBtnShadow=%23808080&clBtnText=%23000000&winFont=MS+Sans+Serif&winFontSize=8"
              "&Version=1_2_0_2&Sprache=DE");
    p.languageCode = "EN";
    // A host with a port is used as given. Only the start and the end are compared, since the
    // colours between them are unchanged from the first address.
    const std::string language = BuildPageAddress({"127.0.0.1:8080", "127.0.0.1"}, "language", p);
    EXPECT_EQ(
        language.rfind("http://127.0.0.1:8080/download/additional/language.php?Lang=EN&App=Korvane&", 0), 0u);
    EXPECT_EQ(language.substr(language.size() - 11), "&Sprache=EN");
}

// A link counts as a pack download only if all of these hold: its query holds IsLangFile=true in
// exact case, anywhere among the parameters; the scheme is http or https; the host is the domain
// or a subdomain of it, ignoring letter case and port. The last path segment is taken before
// percent-decoding and then decoded, so an encoded slash, backslash or NUL lands in the name and
// gets it refused. The name must end in .dll in any case. The kept link drops the query and turns
// backslashes into slashes, but keeps percent escapes.
TEST(ClassifyNavigation, DecidesWhatEveryKindOfLinkDoes) {
    const SiteConfig site{"www.korvane.example", "korvane.example"};
    using K = LinkRequest::Kind;
    struct Row {
        std::string address;
        K kind;
        std::string fileName;
        std::string link;
    };
    const std::string base = "http://www.korvane.example/download/";
    for (const Row& row : std::vector<Row>{
             {base + "English.dll?IsLangFile=true", K::DownloadPack, "English.dll", base + "English.dll"},
             {"http:\\\\www.korvane.example\\download\\English.dll?IsLangFile=true", K::DownloadPack,
              "English.dll", base + "English.dll"},
             {base + "x/Fran%C3%A7ais.DLL?a=1&IsLangFile=true&b=2", K::DownloadPack,
              "Fran\xC3\xA7"
              "ais.DLL",
              base + "x/Fran%C3%A7ais.DLL"},
             {"https://korvane.example/p.dll?IsLangFile=true", K::DownloadPack, "p.dll",
              "https://korvane.example/p.dll"},
             {"http://cdn.www.KORVANE.example:8080/p.dll?IsLangFile=true", K::DownloadPack, "p.dll",
              "http://cdn.www.KORVANE.example:8080/p.dll"},
             {base + "English.exe?IsLangFile=true", K::Refuse, "English.exe", ""},
             {base + "c:English.dll?IsLangFile=true", K::Refuse, "c:English.dll", ""},
             {base + "..%2F..%2Fevil.dll?IsLangFile=true", K::Refuse, "../../evil.dll", ""},
             {base + "a%5Cb.dll?IsLangFile=true", K::Refuse, "a\\b.dll", ""},
             {base + "a%00.dll?IsLangFile=true", K::Refuse, std::string("a\0.dll", 6), ""},
             {"http://evil.example/English.dll?IsLangFile=true", K::Refuse, "English.dll", ""},
             {"http://korvane.example.evil.example/English.dll?IsLangFile=true", K::Refuse, "English.dll",
              ""},
             {"http://notkorvane.example/English.dll?IsLangFile=true", K::Refuse, "English.dll", ""},
             {"http://www.korvane.example@evil.example/English.dll?IsLangFile=true", K::Refuse, "English.dll",
              ""},
             {"ftp://www.korvane.example/English.dll?IsLangFile=true", K::Refuse, "English.dll", ""},
             {"file:///tmp/English.dll?IsLangFile=true", K::Refuse, "English.dll", ""},
             {base + "English.dll?IsLangFile=TRUE", K::Follow, "", ""},  // exact letter case only
             {base + "x.php?ExtractRes=true", K::CloseWindow, "", ""},
             {base + "x.dll?ExtractRes=true&IsLangFile=true", K::DownloadPack, "x.dll", base + "x.dll"},
             {base + "x.php", K::Follow, "", ""},
             {"http://elsewhere.example/", K::Follow, "", ""},
         }) {
        const LinkRequest request = ClassifyNavigation(row.address, site);
        EXPECT_EQ(request.kind, row.kind) << row.address;
        // The name is checked for refusals too, so each row pins which name was turned down.
        if (row.kind == K::DownloadPack || row.kind == K::Refuse) {
            EXPECT_EQ(request.fileName, row.fileName) << row.address;
        }
        if (row.kind == K::DownloadPack) {
            EXPECT_EQ(request.link, row.link) << row.address;
        }
    }
}

// The scheme is matched without regard to case. User info, port, path and query are dropped, the
// host is lower-cased and IPv6 brackets are removed. Any scheme other than http or https gives an
// empty string.
TEST(HttpHost, FindsTheHostOfHttpAddressesOnly) {
    EXPECT_EQ(HttpHost("http://User:pw@Www.Example.org:81/a?b"), "www.example.org");
    EXPECT_EQ(HttpHost("HTTPS://[::1]:8443/x"), "::1");
    EXPECT_EQ(HttpHost("http://host"), "host");
    EXPECT_EQ(HttpHost("ftp://host/"), "");
    EXPECT_EQ(HttpHost("about:neterror"), "");
}

// Only an a tag is marked, with its name in any case and not a longer name such as abbr, and only
// if it has both an href and a target other than _self or _top. The href gets the
// korvane-new-window: prefix, and an unquoted one is wrapped in double quotes. Comments are
// skipped, a > inside a quoted value does not end the tag, and an unclosed tag or a bare < is left
// as it is.
TEST(MarkNewWindowLinks, MarksOnlyAnchorsThatOpenAnotherWindow) {
    struct Row {
        std::string html;
        std::string marked;
    };
    for (const Row& row : std::vector<Row>{
             {R"(<a href="x.php" target="_blank">x</a>)",
              R"(<a href="korvane-new-window:x.php" target="_blank">x</a>)"},
             {R"(<A TARGET='help' HREF='y.php'>)", R"(<A TARGET='help' HREF='korvane-new-window:y.php'>)"},
             {"<a href=z.php target=_new>", "<a href=\"korvane-new-window:z.php\" target=_new>"},
             {R"(<a href="x.php" target="_self">)", R"(<a href="x.php" target="_self">)"},
             {R"(<a href="x.php" target="_top">)", R"(<a href="x.php" target="_top">)"},
             {R"(<a href="x.php">)", R"(<a href="x.php">)"},
             {R"(<a target="_blank">no address</a>)", R"(<a target="_blank">no address</a>)"},
             {R"(<!-- <a href="c" target="_blank"> --><a href="d" target="w">)",
              R"(<!-- <a href="c" target="_blank"> --><a href="korvane-new-window:d" target="w">)"},
             {R"(<abbr href="x" target="_blank">)", R"(<abbr href="x" target="_blank">)"},
             {R"(<a title="a > b" href="x" target="w">)",
              R"(<a title="a > b" href="korvane-new-window:x" target="w">)"},
             {R"(<a href="never closed)", R"(<a href="never closed)"},
             {"<p>1 < 2</p>", "<p>1 < 2</p>"},
             {"<a", "<a"},
         }) {
        EXPECT_EQ(MarkNewWindowLinks(row.html), row.marked) << row.html;
    }
}

}  // namespace
}  // namespace korvane
