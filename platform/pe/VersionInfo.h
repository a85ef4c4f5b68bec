#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The file version of a fixed file information record: two 32-bit words, each holding two 16-bit parts.
struct FixedFileVersion {
    std::uint32_t mostSignificant = 0;
    std::uint32_t leastSignificant = 0;
};

// "major.minor.release.build" in decimal without leading zeros: major and minor are the high and low half
// of the most significant word, release and build those of the least significant one.
std::string VersionText(const FixedFileVersion& version);

// The version information block of a Windows file (the VERSIONINFO resource), read as plain data. Every
// node's length is checked against its parent when the block is parsed; a block whose lengths do not nest
// is refused whole, so the lookups below never read outside it.
class VersionInfo {
public:
    // Nothing when the bytes are not a consistent version information block.
    static std::optional<VersionInfo> parse(std::string_view block);

    // The fixed file information's file version; nothing when the root carries no such record.
    const std::optional<FixedFileVersion>& fixedFileVersion() const { return fixed_; }

    // The entries of "\VarFileInfo\Translation": language identifier in the low 16 bits, code page in the
    // high 16 bits. Empty when there is no translation table.
    const std::vector<std::uint32_t>& translations() const { return translations_; }

    // The text of "\StringFileInfo\<table>\<name>", up to its first NUL; table and name are matched
    // ignoring ASCII letter case, as the platform's lookup does. Nothing when either is missing.
    std::optional<std::string> stringValue(std::string_view table, std::string_view name) const;

    // The table name of a translation entry: language and code page as 4 upper-case hex digits each.
    static std::string tableName(std::uint32_t translation);

private:
    struct Entry {
        std::string table;
        std::string name;
        std::string value;
    };

    std::optional<FixedFileVersion> fixed_;
    std::vector<std::uint32_t> translations_;
    std::vector<Entry> strings_;

    friend class VersionInfoParser;
};

}  // namespace korvane
