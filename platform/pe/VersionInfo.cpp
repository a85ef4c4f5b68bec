#include "VersionInfo.h"

#include <algorithm>
#include <cstdio>

#include "AsciiText.h"
#include "LittleEndian.h"
#include "Utf16.h"

namespace korvane {

namespace {

constexpr std::size_t kNodeHeader = 6;  // wLength, wValueLength, wType
constexpr std::uint32_t kFixedSignature = 0xFEEF04BDu;
constexpr std::size_t kFixedSize = 52;
constexpr std::uint16_t kTextValue = 1;

std::size_t AlignTo4(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

// UTF-16 code units from `offset` up to the first NUL unit or `end`, whichever comes first; `next` is set
// past the NUL (or to `end` when there was none).
std::string_view Utf16UntilNul(std::string_view data, std::size_t offset, std::size_t end,
                               std::size_t& next) {
    std::size_t pos = offset;
    while (pos + 2 <= end) {
        if (ReadU16(data, pos) == 0) {
            next = pos + 2;
            return data.substr(offset, pos - offset);
        }
        pos += 2;
    }
    next = end;
    return data.substr(offset, pos - offset);
}

// One node of the block: its key, its value bytes and the extent of its children.
struct Node {
    std::string key;
    std::uint16_t type = 0;
    std::string_view value;
    std::size_t childrenBegin = 0;
    std::size_t end = 0;
};

// The node at `offset`, which must end within `limit`; nothing when its lengths do not fit.
std::optional<Node> ReadNode(std::string_view data, std::size_t offset, std::size_t limit) {
    if (offset > limit || limit - offset < kNodeHeader)
        return std::nullopt;
    const std::size_t length = ReadU16(data, offset);
    const std::size_t valueLength = ReadU16(data, offset + 2);
    Node node;
    node.type = ReadU16(data, offset + 4);
    if (length < kNodeHeader || length > limit - offset)
        return std::nullopt;
    node.end = offset + length;
    std::size_t afterKey = 0;
    const std::string_view key = Utf16UntilNul(data, offset + kNodeHeader, node.end, afterKey);
    node.key = Utf16LeToUtf8(key);
    const std::size_t valueBegin = std::min(AlignTo4(afterKey), node.end);
    // A text value counts its length in characters, a binary one in bytes.
    const std::size_t valueBytes = node.type == kTextValue ? valueLength * 2 : valueLength;
    const std::size_t valueEnd = std::min(valueBegin + valueBytes, node.end);
    node.value = data.substr(valueBegin, valueEnd - valueBegin);
    node.childrenBegin = std::min(AlignTo4(valueEnd), node.end);
    return node;
}

}  // namespace

class VersionInfoParser {
public:
    explicit VersionInfoParser(std::string_view data) : data_(data) {}

    std::optional<VersionInfo> parse() {
        const auto root = ReadNode(data_, 0, data_.size());
        if (!root)
            return std::nullopt;
        if (root->value.size() >= kFixedSize && ReadU32(root->value, 0) == kFixedSignature)
            info_.fixed_ = FixedFileVersion{ReadU32(root->value, 8), ReadU32(root->value, 12)};
        if (!walkChildren(*root, [this](const Node& child) { return rootChild(child); }))
            return std::nullopt;
        return std::move(info_);
    }

private:
    // Checks every child of `parent` and hands each to `visit`. Real blocks nest four deep (root, string
    // file info, table, string); the visitors descend no further, so neither does the parse.
    template <class Visit>
    bool walkChildren(const Node& parent, Visit visit) {
        std::size_t offset = parent.childrenBegin;
        while (offset < parent.end) {
            // Some resource compilers count the last child's alignment padding into its parent.
            if (parent.end - offset < kNodeHeader || ReadU16(data_, offset) == 0)
                break;
            const auto child = ReadNode(data_, offset, parent.end);
            if (!child)
                return false;
            if (!visit(*child))
                return false;
            offset = AlignTo4(child->end);
        }
        return true;
    }

    bool rootChild(const Node& child) {
        if (EqualsIgnoringAsciiCase(child.key, "StringFileInfo")) {
            return walkChildren(child, [this](const Node& table) {
                return walkChildren(table, [this, &table](const Node& entry) {
                    std::size_t ignored = 0;
                    const std::string_view text = Utf16UntilNul(entry.value, 0, entry.value.size(), ignored);
                    info_.strings_.push_back({table.key, entry.key, Utf16LeToUtf8(text)});
                    return walkChildren(entry, [](const Node&) { return true; });
                });
            });
        }
        if (EqualsIgnoringAsciiCase(child.key, "VarFileInfo")) {
            return walkChildren(child, [this](const Node& var) {
                if (EqualsIgnoringAsciiCase(var.key, "Translation") && info_.translations_.empty()) {
                    for (std::size_t i = 0; i + 4 <= var.value.size(); i += 4)
                        info_.translations_.push_back(ReadU32(var.value, i));
                }
                return walkChildren(var, [](const Node&) { return true; });
            });
        }
        return walkChildren(child, [](const Node&) { return true; });
    }

    std::string_view data_;
    VersionInfo info_;
};

std::string VersionText(const FixedFileVersion& version) {
    return std::to_string(version.mostSignificant >> 16) + "." +
           std::to_string(version.mostSignificant & 0xFFFFu) + "." +
           std::to_string(version.leastSignificant >> 16) + "." +
           std::to_string(version.leastSignificant & 0xFFFFu);
}

std::optional<VersionInfo> VersionInfo::parse(std::string_view block) {
    return VersionInfoParser(block).parse();
}

std::optional<std::string> VersionInfo::stringValue(std::string_view table, std::string_view name) const {
    for (const auto& entry : strings_) {
        if (EqualsIgnoringAsciiCase(entry.table, table) && EqualsIgnoringAsciiCase(entry.name, name))
            return entry.value;
    }
    return std::nullopt;
}

std::string VersionInfo::tableName(std::uint32_t translation) {
    char name[9];
    std::snprintf(name, sizeof name, "%04X%04X", static_cast<unsigned>(translation & 0xFFFFu),
                  static_cast<unsigned>(translation >> 16));
    return name;
}

}  // namespace korvane
