#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// One ini file held in memory line by line, with the lookup rules of the profile functions the settings
// were first kept with: section and key names match ignoring ASCII case, the first matching section and
// the first matching key win, an erase removes every section of the name, values are bytes kept exactly.
// Lines that are neither a section header nor a key (comments, blank lines, damaged lines) are kept where
// they stand, so a change rewrites only the line it touches and a hand-edited file loses nothing it had.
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
    void TellApartByCaseOf(std::string_view prefix) { casedPrefix_ = std::string(prefix); }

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

    // What two names of one section have in common: the name in lower case, the cased prefix as spelled.
    std::string SectionKey(std::string_view name) const;
    // Whether two header names belong to one section, as their keys would tell.
    bool SameSection(std::string_view a, std::string_view b) const;
    // Index of the first header of the section, or npos.
    std::size_t FindSection(std::string_view section) const;
    // One past the last line that belongs to the section starting at `header`.
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindEntry(std::size_t header, std::string_view key) const;

    std::vector<Line> lines_;
    std::string casedPrefix_;
};

}  // namespace korvane
