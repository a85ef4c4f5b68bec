/*
 * Checks the reader of string tables and of named or numbered resources in PE files, first against
 * windres-built packs from KORVANE_TEST_PACK_DIR in 32- and 64-bit form, then against files it
 * must refuse. Damaged packs are made by copying a good pack and patching one header or directory
 * field in place. Layout finds those fields the way a reader walks the headers, and the Get and
 * Put helpers read and write them little-endian. Every corruption must change the bytes, so a
 * patch that misses its field fails the test instead of passing unnoticed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PeResourceFile.h"
#include "TempDir.h"

namespace korvane {
namespace {

using test::TempDir;

// Reads a whole pack into memory, so tests can cut or patch copies of it and hand them to
// fromBytes.
std::string Pack(const std::string& name) {
    return TempDir::read(std::filesystem::path(KORVANE_TEST_PACK_DIR) / name);
}

// Joins `times` copies of `piece`; zero or a negative count gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// --- Texts of windres-built packs, 32 and 64 bit ---------------------------------------------------

class BuiltPack : public testing::TestWithParam<const char*> {};

// String tables keep 16 ids per block, numbered from 1 as id / 16 + 1: id 131 falls in block 9,
// which the pack lacks, and id 4000 in block 251, which it has.
TEST_P(BuiltPack, ReadsItsStringTableAsUtf8) {
    const auto pe = PeResourceFile::open(std::filesystem::path(KORVANE_TEST_PACK_DIR) / GetParam());
    ASSERT_TRUE(pe.has_value());
    // Only the 64-bit pack may report the wide optional header.
    EXPECT_EQ(pe->isPe32Plus(), std::string(GetParam()) == "partial64.dll");

    struct Row {
        std::uint32_t id;
        std::optional<std::string> text;
    };
    // Ids inside an existing block give text, possibly empty; ids in a missing block, or above
    // 65535, give nullopt.
    const std::vector<Row> rows = {
        {9, "Korvane (English)"},
        {57, "Account active"},
        {58, ""},  // inside a block that exists, but not given: an empty text, as Windows reads it
        {20, ""},  // given empty
        {60, "Connection drops after saving.#13Do not save while sending."},  // stored as written
        {5, Repeat("\xC3\xA4", 300)},                                         // no length limit here
        {126,
         "Gr\xC3\xBC\xC3\x9F"
         "e \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {127, std::string("before\0after", 12)},
        {4000, "Block 251"},
        {0, ""},
        {131, std::nullopt},  // no block 9 at all
        {65535, std::nullopt},
        {65536, std::nullopt},  // beyond what a string table can number
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pe->loadString(row.id), row.text) << "id " << row.id;
    }
}

TEST_P(BuiltPack, FindsResourcesByNumberAndByNameIgnoringCase) {
    const auto pe = PeResourceFile::open(std::filesystem::path(KORVANE_TEST_PACK_DIR) / GetParam());
    ASSERT_TRUE(pe.has_value());
    // The six bytes the pack stores under the RCDATA name, compared as they are.
    const std::string flag("BM\x02\x01\x04\x03", 6);
    EXPECT_EQ(pe->find(kRtRcData, "lang_bmp"), flag);
    EXPECT_EQ(pe->find(kRtRcData, "LANG_BMP"), flag);
    EXPECT_EQ(pe->find(kRtRcData, "Lang_Bmp"), flag);
    // A name must match whole, so a prefix finds nothing, and the same name under another type
    // finds nothing either.
    EXPECT_EQ(pe->find(kRtRcData, "lang_bm"), std::nullopt);
    EXPECT_EQ(pe->find(kRtBitmap, "lang_bmp"), std::nullopt);

    const auto version = pe->find(kRtVersion, 1);
    ASSERT_TRUE(version.has_value());
    // The key is stored as two bytes per character, 15 characters in 30 bytes, and starts after
    // three 16-bit fields.
    const std::string key("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0", 30);
    EXPECT_EQ(version->substr(6, key.size()), key);  // after wLength, wValueLength, wType
    // The version resource exists under number 1 only.
    EXPECT_EQ(pe->find(kRtVersion, 2), std::nullopt);
}

// Each BuiltPack test runs once for the 32-bit pack and once for the 64-bit one.
INSTANTIATE_TEST_SUITE_P(Packs, BuiltPack, testing::Values("partial.dll", "partial64.dll"));

// In marked.dll every id from 0 to 131 holds "P" followed by its own number, so an id read from
// the wrong block or slot shows at once.
TEST(PeResourceFile, ReadsEveryIdOfAFullTable) {
    const auto pe = PeResourceFile::open(std::filesystem::path(KORVANE_TEST_PACK_DIR) / "marked.dll");
    ASSERT_TRUE(pe.has_value());
    for (std::uint32_t id = 0; id < 132; ++id)
        EXPECT_EQ(pe->loadString(id), "P" + std::to_string(id));
}

// --- Files that are not packs ------------------------------------------------------------------------

TEST(PeResourceFile, RefusesWhatIsNotARegularPeFile) {
    // Each file here fails a different check: no PE header, no bytes at all, an MZ start with
    // nothing behind it, a directory, a FIFO, a file too big, and a file that does not exist.
    TempDir dir;
    dir.write("text.dll", "This is a text file, not a library.\r\n");
    dir.write("empty.dll", "");
    dir.write("mz-only.dll", "MZ" + std::string(200, '\0'));
    std::filesystem::create_directory(dir / "folder.dll");
    // A FIFO has a name like a file but is not a regular file; the test expects open to refuse it.
    ASSERT_EQ(mkfifo((dir / "pipe.dll").c_str(), 0600), 0);
    {
        // Bigger than any pack: refused without being read.
        const int fd = ::open((dir / "huge.dll").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate gives the file a length one byte over the limit without writing any data, so
        // the test stays cheap.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(PeResourceFile::kMaxFileSize + 1)), 0);
        ::close(fd);
    }
    for (const char* name :
         {"text.dll", "empty.dll", "mz-only.dll", "folder.dll", "pipe.dll", "huge.dll", "missing.dll"}) {
        // missing.dll is never created, so opening it must fail too.
        EXPECT_FALSE(PeResourceFile::open(dir / name).has_value()) << name;
    }
}

// --- Damaged packs -------------------------------------------------------------------------------------

TEST(PeResourceFile, RefusesEveryTruncation) {
    // The whole pack must be accepted first, so each refusal below comes from the cut alone.
    for (const char* name : {"partial.dll", "partial64.dll"}) {
        const std::string whole = Pack(name);
        ASSERT_TRUE(PeResourceFile::fromBytes(whole).has_value());
        for (std::size_t length = 0; length < whole.size(); ++length) {
            // Every prefix, from 0 bytes up to one byte short, must be refused; ASSERT stops at
            // the first cut that is wrongly accepted.
            ASSERT_FALSE(PeResourceFile::fromBytes(whole.substr(0, length)).has_value())
                << name << " cut to " << length << " bytes";
        }
    }
}

// Builds the value from the byte at at + 3 down to the byte at `at`, so the byte at `at` ends up
// lowest, as little-endian data requires.
std::uint32_t Get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t Get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
// Writes the low byte first, mirroring Get32, so a value written and read back is unchanged.
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Where things lie in a pack as windres and ld lay it out, found the way a reader would find them.
struct Layout {
    // Walks the headers as in the PE format: DOS header, PE signature, file header, optional
    // header, data directories, section table.
    explicit Layout(const std::string& b) {
        // Offset 0x3C of the DOS header holds the file offset of the PE signature.
        pe = Get32(b, 0x3C);
        // The optional header follows the 4-byte signature and the 20-byte file header.
        optional = pe + 24;
        // 0x20B marks the wide optional header, whose data directory count lies 16 bytes further
        // on, at 108 instead of 92.
        const bool wide = Get16(b, optional) == 0x20B;
        directoryCount = optional + (wide ? 108 : 92);
        // The directories, 8 bytes each, start after the 4-byte count; entry 2 holds the resource
        // directory's address and size.
        resourceEntry = directoryCount + 4 + 2 * 8;
        // The section table follows the optional header, whose size the file header keeps at pe +
        // 20.
        sections = optional + Get16(b, pe + 20);
        const std::uint32_t rva = Get32(b, resourceEntry);
        // pe + 6 holds the number of sections, and each section header is 40 bytes long.
        for (std::size_t s = 0; s < Get16(b, pe + 6); ++s) {
            const std::size_t h = sections + s * 40;
            if (b.compare(h, 5, ".rsrc") == 0) {
                rsrcHeader = h;
                // The root's file offset is the section's raw data pointer plus the distance of
                // the resource address from the section's start; with resources at 0x3000, a
                // section at 0x3000 and raw data at 0x800, the root lies at 0x800.
                root = Get32(b, h + 20) + (rva - Get32(b, h + 12));
                rsrcVirtual = Get32(b, h + 12);
            }
        }
    }
    // File offset of entry `index` of the directory at `dir` (offsets relative to the root).
    std::size_t entry(std::size_t dir, std::size_t index) const { return root + dir + 16 + 8 * index; }
    // rsrcHeader stays 0 when no .rsrc section is found, which the test checks before using any
    // field.
    std::size_t pe, optional, directoryCount, resourceEntry, sections, rsrcHeader = 0, root = 0;
    std::uint32_t rsrcVirtual = 0;
};

// A labelled edit applied in place to a copy of a good pack; the copy must then be refused.
struct Corruption {
    const char* what;
    std::function<void(std::string&, const Layout&)> apply;
};

TEST(PeResourceFile, RefusesInconsistentHeadersAndDirectories) {
    // Resource tree of partial.rc: types STRING (6), RCDATA (10), VERSION (16) as numbered entries 0-2.
    auto sub = [](const std::string& b, const Layout& l, std::size_t dir, std::size_t i) {
        // An entry's second word with the high bit cleared is the root-relative offset of its
        // subdirectory or data entry.
        return Get32(b, l.entry(dir, i) + 4) & 0x7FFFFFFFu;
    };
    // Goes from type entry 0 (STRING) to its first name and its first language, giving the file
    // offset of that data entry, with its address at +0 and its size at +4.
    auto stringLeaf = [&](const std::string& b, const Layout& l) {
        const std::size_t names = sub(b, l, 0, 0);
        const std::size_t languages = sub(b, l, names, 0);
        return l.root + Get32(b, l.entry(languages, 0) + 4);
    };
    const std::vector<Corruption> corruptions = {
        {"no MZ", [](std::string& b, const Layout&) { b[0] = 'X'; }},
        {"PE header past the end", [](std::string& b, const Layout&) { Put32(b, 0x3C, 0x7FFFFFF0u); }},
        {"no PE signature", [](std::string& b, const Layout& l) { b[l.pe + 2] = 'X'; }},
        {"unknown optional header", [](std::string& b, const Layout& l) { Put16(b, l.optional, 0x999); }},
        {"optional header too small", [](std::string& b, const Layout& l) { Put16(b, l.pe + 20, 60); }},
        {"too many data directories",
         [](std::string& b, const Layout& l) { Put32(b, l.directoryCount, 0xFFFF); }},
        {"too many sections", [](std::string& b, const Layout& l) { Put16(b, l.pe + 6, 0xFFFF); }},
        {"section data past the end",
         [](std::string& b, const Layout& l) { Put32(b, l.rsrcHeader + 16, 0x100000); }},
        {"section data pointer past the end",
         [](std::string& b, const Layout& l) { Put32(b, l.rsrcHeader + 20, 0xFFFFFF00u); }},
        {"resource directory outside every section",
         [](std::string& b, const Layout& l) { Put32(b, l.resourceEntry, 0x7FFF0000); }},
        {"resource directory longer than its section",
         [](std::string& b, const Layout& l) { Put32(b, l.resourceEntry + 4, 0x100000); }},
        {"resource directory too small to hold a header",
         [](std::string& b, const Layout& l) { Put32(b, l.resourceEntry + 4, 8); }},
        {"root counts more entries than it holds",
         [](std::string& b, const Layout& l) { Put16(b, l.root + 14, 0xFFFF); }},
        {"type entry points outside the directory",
         [](std::string& b, const Layout& l) { Put32(b, l.entry(0, 0) + 4, 0x8000FFF0u); }},
        {"type entry points at data instead of a directory",
         [&](std::string& b, const Layout& l) { Put32(b, l.entry(0, 0) + 4, sub(b, l, 0, 0)); }},
        {"type entry points back at the root",
         [](std::string& b, const Layout& l) { Put32(b, l.entry(0, 1) + 4, 0x80000000u); }},
        {"numbered entry marked as named",
         [](std::string& b, const Layout& l) { Put32(b, l.entry(0, 0), 0x80000006u); }},
        {"numbered entry beyond 16 bits",
         [](std::string& b, const Layout& l) { Put32(b, l.entry(0, 0), 0x10006); }},
        {"named entry without its mark",
         [&](std::string& b, const Layout& l) { Put32(b, l.entry(sub(b, l, 0, 1), 0), 5); }},
        {"name text outside the directory",
         [&](std::string& b, const Layout& l) { Put32(b, l.entry(sub(b, l, 0, 1), 0), 0x8000FFF0u); }},
        {"name text longer than the directory",
         [&](std::string& b, const Layout& l) {
             // A named entry's first word, without its high bit, is the root-relative offset of
             // the name, whose first 16 bits count its characters.
             const std::size_t at = Get32(b, l.entry(sub(b, l, 0, 1), 0)) & 0x7FFFFFFFu;
             // A count of 0xFFFF characters reaches far past the end of the directory.
             Put16(b, l.root + at, 0xFFFF);
         }},
        {"language entry points at a directory",
         [&](std::string& b, const Layout& l) {
             // The language directory under the first name of the STRING type.
             const std::size_t languages = sub(b, l, sub(b, l, 0, 0), 0);
             // The high bit makes the language entry point at a subdirectory, here the root, where
             // a data entry belongs.
             Put32(b, l.entry(languages, 0) + 4, 0x80000000u);
         }},
        {"data entry outside the directory",
         [&](std::string& b, const Layout& l) {
             const std::size_t languages = sub(b, l, sub(b, l, 0, 0), 0);
             // Without the high bit this is taken as a data entry offset, far past the end of the
             // directory.
             Put32(b, l.entry(languages, 0) + 4, 0xFFFFF0);
         }},
        {"data outside every section",
         [&](std::string& b, const Layout& l) { Put32(b, stringLeaf(b, l), 0x7FFF0000); }},
        {"data longer than its section",
         [&](std::string& b, const Layout& l) { Put32(b, stringLeaf(b, l) + 4, 0x7FFFFFFF); }},
        {"data size wrapping around",
         [&](std::string& b, const Layout& l) { Put32(b, stringLeaf(b, l) + 4, 0xFFFFFFFFu); }},
        {"empty string block in a section that has no bytes in the file",
         [&](std::string& b, const Layout& l) {
             // Such a section may name any file offset, since the loader reads nothing from it.
             const std::uint16_t count = Get16(b, l.pe + 6);
             // The new section header goes right after the last one in the table.
             const std::size_t header = l.sections + std::size_t{count} * 40;
             // The count is raised so that the reader sees the added section.
             Put16(b, l.pe + 6, static_cast<std::uint16_t>(count + 1));
             // Virtual size, virtual address and raw size are all 0, so the section has no bytes
             // in the file.
             for (const std::size_t field : {8, 12, 16})
                 Put32(b, header + field, 0);
             Put32(b, header + 20, 0x2A0000);
             // The STRING data entry now names address 0 with size 0, an empty block inside the
             // added section; the pack must still be refused.
             Put32(b, stringLeaf(b, l), 0);
             Put32(b, stringLeaf(b, l) + 4, 0);
         }},
        {"string block shorter than its sixteen texts",
         [&](std::string& b, const Layout& l) { Put32(b, stringLeaf(b, l) + 4, 6); }},
        {"text length running past its block",
         [&](std::string& b, const Layout& l) {
             // Turns the block's address into a file offset with the same section arithmetic
             // Layout uses for the root.
             const std::size_t data =
                 Get32(b, stringLeaf(b, l)) - l.rsrcVirtual + Get32(b, l.rsrcHeader + 20);
             // 0x7FFF characters of two bytes each run far past the end of the block.
             Put16(b, data, 0x7FFF);  // the first text of block 1 (id 0)
         }},
    };
    for (const char* name : {"partial.dll", "partial64.dll"}) {
        const std::string whole = Pack(name);
        // The layout is found once from the whole pack, and each corruption patches its own fresh
        // copy.
        const Layout layout(whole);
        ASSERT_NE(layout.rsrcHeader, 0u) << name;
        for (const Corruption& c : corruptions) {
            std::string damaged = whole;
            c.apply(damaged, layout);
            // An edit that leaves the bytes unchanged would pass without testing anything, so it
            // counts as a failure.
            ASSERT_NE(damaged, whole) << c.what;
            EXPECT_FALSE(PeResourceFile::fromBytes(damaged).has_value()) << name << ": " << c.what;
        }
    }
}

TEST(PeResourceFile, OpensAFileWithoutResourcesButFindsNothing) {
    std::string b = Pack("partial.dll");
    const Layout l(b);
    // Zero address and size in the resource directory entry mean the file has no resources.
    Put32(b, l.resourceEntry, 0);
    Put32(b, l.resourceEntry + 4, 0);
    const auto pe = PeResourceFile::fromBytes(b);
    // Such a file still opens, but every string and resource lookup comes back empty.
    ASSERT_TRUE(pe.has_value());
    EXPECT_EQ(pe->loadString(9), std::nullopt);
    EXPECT_EQ(pe->find(kRtRcData, "lang_bmp"), std::nullopt);
}

}  // namespace
}  // namespace korvane
