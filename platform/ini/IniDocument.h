#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvane {

// One ini file held in memory line by line, with the lookup rules of the profile functions the settings
// were first kept with: section and key names match ignoring ASCII case, the first matching section and
// the first matching key win, an erase removes every section of the name, values are bytes kept exactly.
// Lines that are neither a section header nor a key (comments, blank lines, damaged lines) are kept where
// they stand, so a change rewrites only the line it touches and a hand-edited file loses nothing it had.
// Sections and keys are found through an index that every change keeps up to date, so one read or change
// costs the same however many sections the file holds: a file of tens of thousands of pull accounts is
// read and rewritten in time that grows with its size alone.
//
// Value rule: a stored value enclosed in one pair of the same quote character (" or ') reads without
// that pair, as a hand-written `key="a b"` would. A written value that itself starts and ends with the
// same quote character is therefore enclosed in one further pair of double quotes, so every value reads
// back exactly as it was written.
class IniDocument {
public:
    // Never fails: any bytes give a document. Lines may end in CR LF, LF or CR; a UTF-8 byte order
    // mark at the very start is skipped; a NUL byte ends what is read of its line.
    static IniDocument Parse(std::string_view bytes);
    // Every line ends in CR LF.
    std::string Serialize() const;

    // The value of `key`, or nothing when the section or the key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // A value that is no whole number (see ParseProfileInteger), or a missing one, gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // Read as a whole number: 0 is false, any other number true; no number gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Sections whose names begin with `prefix` in any letter case match a name only when both spell the
    // prefix alike; the rest of the name still matches ignoring case. For a caller that tells its sections
    // by the exact case of a prefix, so that a section of the other spelling is never read, erased or
    // written into in their place.
    void TellApartByCaseOf(std::string_view prefix);

    // Each section once, spelled as its first header, in file order.
    std::vector<std::string> SectionNames() const;
    // The keys of the section, each once, in file order; empty when the section is missing.
    std::vector<std::string> KeyNames(std::string_view section) const;

    // Creates the section (at the end) and the key (after the section's last key) when missing.
    // Throws std::invalid_argument for what a line cannot hold: a CR, LF or NUL byte anywhere; a key
    // that is empty, holds "=", has blanks at either end or starts with "[" or ";".
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    void SetInteger(std::string_view section, std::string_view key, long long value);
    // Written "1" or "0".
    void SetBool(std::string_view section, std::string_view key, bool value);
    // Removes every line of the key in that section; a missing key is no failure.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all of its lines.
    void EraseSection(std::string_view section);

private:
    enum class LineKind { Other, Section, Entry };
    struct Line {
        LineKind kind = LineKind::Other;
        std::string text;      // the line as it is written back
        std::string name;      // section name or key name
        std::string rawValue;  // for an entry: the bytes after the first "="
    };
    // One section header with the lines up to the next header.
    struct Block {
        std::vector<Line> lines;  // the header first
        std::string sectionKey;   // SectionKey of the header's name
        // Each key of the block in lower case, with the line of its first entry; every entry lies before
        // `entriesEnd`, where a new key goes, so adding one moves none of them.
        std::unordered_map<std::string, std::size_t> firstEntries;
        std::size_t entriesEnd = 1;
        bool erased = false;
    };

    // What two names of one section have in common: the name in lower case, the cased prefix as spelled.
    std::string SectionKey(std::string_view name) const;
    // The block that is read and written for the section, or nullptr.
    const Block* FindBlock(std::string_view section) const;
    Block* FindBlock(std::string_view section);
    const Line* FindEntry(const Block& block, std::string_view key) const;
    static void IndexKeys(Block& block);
    // Drops erased blocks and lists the blocks of every section anew.
    void IndexSections();

    std::vector<Line> beforeFirstSection_;
    std::vector<Block> blocks_;  // in file order; an erased block stays until the next IndexSections
    // Every section by its SectionKey: its blocks in file order, the first of them the one that counts.
    std::unordered_map<std::string, std::vector<std::size_t>> sections_;
    std::size_t erasedBlocks_ = 0;
    std::string casedPrefix_;
};

}  // namespace korvane
