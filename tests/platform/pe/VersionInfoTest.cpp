/*
 * Tests VersionInfo on two kinds of input. The first is version blocks built byte by byte by
 * Encode from Node trees, which can hold shapes a resource compiler never writes: text lengths in
 * bytes, early NULs, padding counted into a parent, and lengths that do not nest. The second is
 * the version resource of type kRtVersion, id 1, in language pack DLLs under
 * KORVANE_LANG_TEST_PACK_DIR. Each case parses and then reads the fixed file version, the
 * translations and the string values by table name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PeResourceFile.h"
#include "TempDir.h"
#include "VersionInfo.h"

namespace korvane {
namespace {

// --- A version block written by hand, node by node, to reach what resource compilers never write ----

std::string U16(std::uint16_t v) {
    // Low byte first, so 0x04E4 becomes the bytes E4 04.
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string U32(std::uint32_t v) {
    return U16(v & 0xFFFF) + U16(v >> 16);
}

// Each ASCII character becomes one UTF-16LE unit, followed by a zero unit, so "ab" takes 6 bytes.
std::string Wide(const std::string& ascii) {
    std::string out;
    for (char c : ascii)
        out += U16(static_cast<unsigned char>(c));
    return out + U16(0);
}

// Pads to a multiple of 4 counted from the start of the string. That start is always the start of
// the node being encoded, so key, value and each child begin 4-aligned within it.
void Pad(std::string& bytes) {
    while (bytes.size() % 4)
        bytes += '\0';
}

// One node of a version block: a header of total length, value length and type, then the key, the
// value and the child nodes.
struct Node {
    std::string key;
    std::uint16_t type = 0;
    std::string value;
    std::uint16_t valueLength = 0;  // as stored: characters for text values, bytes otherwise
    std::vector<Node> children;
    int lengthAdjust = 0;  // added to the stored total length, to break a block on purpose
};

// The length word is written as 0 first and patched last, once the size of the node and all its
// children is known. Padding after the last child or the value is not counted. Example: Text("A",
// "B") takes 6 header bytes, then 4 key bytes, reaching 10. It is padded to 12, and the 4 value
// bytes bring it to 16, which is its length.
std::string Encode(const Node& node) {
    std::string body = Wide(node.key);
    std::string bytes = U16(0) + U16(node.valueLength) + U16(node.type) + body;
    Pad(bytes);
    bytes += node.value;
    for (const auto& child : node.children) {
        Pad(bytes);
        bytes += Encode(child);
    }
    // The conversion wraps modulo 65536, so an adjust of -1000 on a 100-byte node stores 64636.
    const auto length = static_cast<std::uint16_t>(static_cast<int>(bytes.size()) + node.lengthAdjust);
    bytes[0] = static_cast<char>(length & 0xFF);
    bytes[1] = static_cast<char>(length >> 8);
    return bytes;
}

// Type 1 marks text, and the stored length counts characters including the NUL: "Korvane" stores
// 8.
Node Text(const std::string& key, const std::string& text) {
    return {key, 1, Wide(text), static_cast<std::uint16_t>(text.size() + 1), {}, 0};
}

// Fills 52 bytes: the signature, the structure version, then file and product versions both set
// from ms and ls, and zeros after them. A different signature makes the root's fixed information
// unreadable, as the test without fixed information shows.
std::string Fixed(std::uint32_t ms, std::uint32_t ls, std::uint32_t signature = 0xFEEF04BDu) {
    std::string bytes = U32(signature) + U32(0x00010000) + U32(ms) + U32(ls) + U32(ms) + U32(ls);
    bytes.resize(52, '\0');
    return bytes;
}

// The default file version 0x00010002, 0x00000002 reads as 1.2.0.2.
Node Root(std::vector<Node> children, std::string fixed = Fixed(0x00010002, 0x00000002)) {
    const auto size = static_cast<std::uint16_t>(fixed.size());
    return {"VS_VERSION_INFO", 0, std::move(fixed), size, std::move(children), 0};
}

Node Strings(const std::string& table, std::vector<Node> entries) {
    return {"StringFileInfo", 1, "", 0, {{table, 1, "", 0, std::move(entries), 0}}, 0};
}

// Each entry is stored as a little-endian 32-bit word. tableName puts its low half first, so
// 0x04E40407 names the table "040704E4".
Node Translations(std::vector<std::uint32_t> entries) {
    std::string value;
    for (auto e : entries)
        value += U32(e);
    return {"VarFileInfo",
            1,
            "",
            0,
            {{"Translation", 0, value, static_cast<std::uint16_t>(value.size()), {}, 0}},
            0};
}

TEST(VersionInfo, ReadsFixedVersionTranslationsAndStrings) {
    const auto info = VersionInfo::parse(Encode(Root({
        Strings("040704E4", {Text("FileDescription", "Korvane"), Text("ProductName", "Korvane")}),
        Translations({0x04E40407, 0x04B00409}),
    })));
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->fixedFileVersion());
    EXPECT_EQ(VersionText(*info->fixedFileVersion()), "1.2.0.2");
    EXPECT_EQ(info->translations(), (std::vector<std::uint32_t>{0x04E40407, 0x04B00409}));
    EXPECT_EQ(VersionInfo::tableName(info->translations()[0]), "040704E4");
    EXPECT_EQ(info->stringValue("040704E4", "ProductName"), "Korvane");
    // The platform's lookup ignores letter case in table and value names.
    EXPECT_EQ(info->stringValue("040704e4", "productname"), "Korvane");
    // The block has no table of that name. The second translation would name "040904B0", not this
    // one.
    EXPECT_EQ(info->stringValue("040904E4", "ProductName"), std::nullopt);
    EXPECT_EQ(info->stringValue("040704E4", "CompanyName"), std::nullopt);
}

// Each 32-bit word splits high half first: 0xFFFFFFFF gives 65535.65535, and 0x000A0000 gives
// 10.0.
TEST(VersionInfo, VersionTextTakesEachHalfWordAsANumber) {
    EXPECT_EQ(VersionText({0x00010002, 0x00000002}), "1.2.0.2");
    EXPECT_EQ(VersionText({0xFFFFFFFF, 0x000A0000}), "65535.65535.10.0");
    EXPECT_EQ(VersionText({0, 0}), "0.0.0.0");
}

TEST(VersionInfo, TextValuesEndAtTheirFirstNulWhateverTheirStoredLength) {
    Node inBytes = Text("FileDescription", "English");
    // For "English" this stores 16, twice its 8 characters, so a reader must stop at the NUL and
    // not read 16 characters.
    inBytes.valueLength = static_cast<std::uint16_t>(inBytes.value.size());  // bytes, as some tools write
    Node early = Text("ProductName", "Korvane");
    // The stored length stays at 8 characters and covers "Kor", its NUL and part of "vane", so
    // only the first NUL ends the value.
    early.value = Wide("Kor") + Wide("vane");
    // A zero length with no value bytes reads as an empty string, not as a missing value.
    Node empty = {"Comments", 1, "", 0, {}, 0};
    const auto info = VersionInfo::parse(Encode(Root({Strings("040904E4", {inBytes, early, empty})})));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->stringValue("040904E4", "FileDescription"), "English");
    EXPECT_EQ(info->stringValue("040904E4", "ProductName"), "Kor");
    EXPECT_EQ(info->stringValue("040904E4", "Comments"), "");
    // Without a VarFileInfo node, the block lists no translations.
    EXPECT_TRUE(info->translations().empty());
}

TEST(VersionInfo, ARootWithoutFixedInformationStillHasItsStrings) {
    const auto info = VersionInfo::parse(
        Encode(Root({Strings("040904E4", {Text("ProductName", "X")})}, Fixed(1, 2, 0x12345678))));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->fixedFileVersion());
    EXPECT_EQ(info->stringValue("040904E4", "ProductName"), "X");
}

TEST(VersionInfo, PaddingCountedIntoTheParentIsNoNode) {
    Node strings = Strings("040904E4", {Text("ProductName", "Korvan")});
    strings.lengthAdjust = 0;
    std::string bytes = Encode(Root({strings}));
    // Grow the root by four zero bytes after its last child, as some compilers do.
    bytes += std::string(4, '\0');
    const auto length = static_cast<std::uint16_t>(bytes.size());
    bytes[0] = static_cast<char>(length & 0xFF);
    bytes[1] = static_cast<char>(length >> 8);
    const auto info = VersionInfo::parse(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->stringValue("040904E4", "ProductName"), "Korvan");
}

TEST(VersionInfo, RefusesBlocksWhoseLengthsDoNotNest) {
    Node childTooLong = Strings("040904E4", {Text("ProductName", "Korvane")});
    // The entry claims 64 bytes more than it has, reaching past its table and past the root.
    childTooLong.children[0].children[0].lengthAdjust = 64;
    Node tinyLength = Strings("040904E4", {Text("ProductName", "Korvane")});
    // The length wraps to a large value, as in Encode, and cannot fit inside the root.
    tinyLength.lengthAdjust = -1000;
    const std::string valid = Encode(Root({Strings("040904E4", {Text("ProductName", "Korvane")})}));
    const std::vector<std::string> broken = {
        "",
        std::string(5, '\0'),
        Encode(Root({childTooLong})),
        Encode(Root({tinyLength})),
        valid.substr(0, valid.size() - 8),  // root longer than the bytes there are
    };
    for (const auto& bytes : broken)
        EXPECT_FALSE(VersionInfo::parse(bytes)) << "block of " << bytes.size() << " bytes";
}

// --- Blocks as the resource compiler writes them into real packs -----------------------------------

std::optional<VersionInfo> PackVersion(const std::string& pack) {
    // Gives nothing when the file does not open, has no version resource with id 1, or its block
    // does not parse.
    const auto pe = PeResourceFile::open(std::filesystem::path(KORVANE_LANG_TEST_PACK_DIR) / (pack + ".dll"));
    if (!pe)
        return std::nullopt;
    const auto block = pe->find(kRtVersion, 1);
    if (!block)
        return std::nullopt;
    return VersionInfo::parse(*block);
}

TEST(VersionInfo, ReadsTheBlocksOfBuiltPacks) {
    struct Row {
        const char* pack;
        const char* version;
        const char* description;
        const char* product;
    };
    // The nodescription row expects an empty description, and the semicolon row expects the ';'
    // kept inside the value.
    for (const Row& row : std::vector<Row>{{"english", "1.1.0.0", "English", "Korvane"},
                                           {"english64", "1.1.0.0", "English", "Korvane"},
                                           {"swiss", "1.2.0.0", "Deutsch (Schweiz)", "Korvane"},
                                           {"outdated", "1.0.255.255", "Nederlands (oud)", "Korvane"},
                                           {"nodescription", "1.1.0.0", "", "Korvane"},
                                           {"semicolon", "1.1.0.0", "Eng;lish", "Korvane"}}) {
        SCOPED_TRACE(row.pack);
        const auto info = PackVersion(row.pack);
        ASSERT_TRUE(info);
        ASSERT_TRUE(info->fixedFileVersion());
        EXPECT_EQ(VersionText(*info->fixedFileVersion()), row.version);
        ASSERT_FALSE(info->translations().empty());
        const std::string table = VersionInfo::tableName(info->translations()[0]);
        EXPECT_EQ(info->stringValue(table, "FileDescription"), row.description);
        EXPECT_EQ(info->stringValue(table, "ProductName"), row.product);
    }
    // The swiss pack's first translation names the table "080704E4".
    EXPECT_EQ(VersionInfo::tableName(PackVersion("swiss")->translations()[0]), "080704E4");
    EXPECT_FALSE(PackVersion("noversion"));
}

}  // namespace
}  // namespace korvane
