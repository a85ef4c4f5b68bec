#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

// A registry file that cannot be read: the message says where and why.
class RegistryFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value read as text that holds something else (a number, binary data, a list of texts).
class RegistryTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RegistryValueType { String, ExpandString, MultiString, DWord, Binary, Other };

struct RegistryValue {
    RegistryValueType type = RegistryValueType::String;
    std::string text;  // the string types as UTF-8; empty for the others
};

// The values of one registry key; names match ignoring ASCII case, as in the registry.
class RegistryKey {
public:
    explicit RegistryKey(std::string path = {}) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    void set(std::string_view name, RegistryValue value);
    void erase(std::string_view name);
    std::size_t size() const { return values_.size(); }

    // The value as text: a missing value reads as the empty text, a string or expandable string as it
    // is; any other type throws RegistryTypeError naming the value and the key.
    std::string ReadString(std::string_view name) const;

private:
    std::string path_;
    std::map<std::string, RegistryValue> values_;  // by lower-case name
};

// The keys of one registry file, by their path in lower case.
struct RegistryFile {
    enum class Kind { Regedit4, Regedit5, WineHive };
    Kind kind = Kind::Regedit5;
    std::map<std::string, RegistryKey> keys;

    // The key at `path` (any case), or nothing.
    const RegistryKey* find(std::string_view path) const;
};

// Which keys to keep, by their path as the file names them (backslashes between the parts).
using RegistryKeyFilter = std::function<bool(std::string_view path)>;

// Reads a regedit export ("REGEDIT4", or "Windows Registry Editor Version 5.00", usually UTF-16) or a
// Wine hive ("WINE REGISTRY Version 2", keys relative to the hive's root, escapes such as \x00e4). Keys
// that `wanted` refuses are passed over without reading their values, so a whole exported hive costs no
// more than the keys asked for. Throws RegistryFormatError, naming the line, for a file of another kind
// and for a line that is none of a key, a value, a comment or an empty line.
RegistryFile ParseRegistryFile(std::string_view bytes, const RegistryKeyFilter& wanted);

}  // namespace korvane
