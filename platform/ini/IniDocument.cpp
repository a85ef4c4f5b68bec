#include "IniDocument.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "Lines.h"
#include "ProfileValues.h"
#include "Trim.h"

namespace korvane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool IsEnclosedInQuotes(std::string_view value) {
    return value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back();
}

std::string DecodeValue(std::string_view raw) {
    if (IsEnclosedInQuotes(raw))
        raw = raw.substr(1, raw.size() - 2);
    return std::string(raw);
}

std::string EncodeValue(std::string_view value) {
    if (IsEnclosedInQuotes(value))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

bool HoldsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void CheckStorable(std::string_view section, std::string_view key, std::string_view value) {
    if (HoldsLineBreakOrNul(section))
        throw std::invalid_argument("a section name cannot hold a line break or NUL");
    if (key.empty() || key.find('=') != std::string_view::npos || HoldsLineBreakOrNul(key) ||
        IsBlank(key.front()) || IsBlank(key.back()) || key.front() == '[' || key.front() == ';') {
        throw std::invalid_argument("the key name \"" + std::string(key) + "\" cannot be stored");
    }
    if (HoldsLineBreakOrNul(value))
        throw std::invalid_argument("a value cannot hold a line break or NUL");
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    while (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    IniDocument document;
    for (const std::string_view text : SplitLines(bytes)) {
        Line line;
        line.text = std::string(text);
        // A NUL ends the line's text as far as reading goes, as it ended a stored value before; the
        // line itself is written back whole.
        const std::string_view readable = text.substr(0, text.find('\0'));
        const std::string_view content = TrimBlanks(readable);
        if (!content.empty() && content.front() == '[') {
            // The name runs to the last "]", so a name that holds "]" itself reads back whole.
            const std::size_t close = content.rfind(']');
            line.kind = LineKind::Section;
            line.name = std::string(close == std::string_view::npos ? content.substr(1)
                                                                    : content.substr(1, close - 1));
        } else if (!content.empty() && content.front() != ';') {
            const std::size_t equals = readable.find('=');
            if (equals != std::string_view::npos && !TrimBlanks(readable.substr(0, equals)).empty()) {
                line.kind = LineKind::Entry;
                line.name = std::string(TrimBlanks(readable.substr(0, equals)));
                line.rawValue = std::string(readable.substr(equals + 1));
            }
        }
        document.lines_.push_back(std::move(line));
    }
    return document;
}

std::string IniDocument::Serialize() const {
    std::string bytes;
    for (const Line& line : lines_) {
        bytes += line.text;
        bytes += "\r\n";
    }
    return bytes;
}

std::string IniDocument::SectionKey(std::string_view name) const {
    std::string key = ToAsciiLower(name);
    if (!casedPrefix_.empty() && StartsWithIgnoringAsciiCase(name, casedPrefix_))
        key.replace(0, casedPrefix_.size(), name.substr(0, casedPrefix_.size()));
    return key;
}

// Asked for every lookup of every header, so it builds no key of its own.
bool IniDocument::SameSection(std::string_view a, std::string_view b) const {
    if (!EqualsIgnoringAsciiCase(a, b))
        return false;
    const std::size_t prefix = casedPrefix_.size();
    return prefix == 0 || !StartsWithIgnoringAsciiCase(a, casedPrefix_) ||
           a.substr(0, prefix) == b.substr(0, prefix);
}

std::size_t IniDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Section && SameSection(lines_[i].name, section))
            return i;
    }
    return std::string::npos;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const {
    std::size_t end = header + 1;
    while (end < lines_.size() && lines_[end].kind != LineKind::Section)
        ++end;
    return end;
}

std::size_t IniDocument::FindEntry(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Entry && EqualsIgnoringAsciiCase(lines_[i].name, key))
            return i;
    }
    return std::string::npos;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == std::string::npos)
        return std::nullopt;
    const std::size_t entry = FindEntry(header, key);
    if (entry == std::string::npos)
        return std::nullopt;
    return DecodeValue(lines_[entry].rawValue);
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    std::optional<std::string> value = Value(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int IniDocument::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = Value(section, key);
    if (!value)
        return defaultValue;
    return ParseProfileInteger(*value).value_or(defaultValue);
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const std::optional<std::string> value = Value(section, key);
    if (!value)
        return defaultValue;
    const std::optional<int> number = ParseProfileInteger(*value);
    return number ? *number != 0 : defaultValue;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const Line& line : lines_) {
        if (line.kind == LineKind::Section && seen.insert(SectionKey(line.name)).second)
            names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t header = FindSection(section);
    if (header == std::string::npos)
        return names;
    std::unordered_set<std::string> seen;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Entry && seen.insert(ToAsciiLower(line.name)).second)
            names.push_back(line.name);
    }
    return names;
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    CheckStorable(section, key, value);
    Line entry;
    entry.kind = LineKind::Entry;
    entry.rawValue = EncodeValue(value);

    std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        Line heading;
        heading.kind = LineKind::Section;
        heading.name = std::string(section);
        heading.text = "[" + heading.name + "]";
        lines_.push_back(std::move(heading));
        header = lines_.size() - 1;
    }
    const std::size_t existing = FindEntry(header, key);
    if (existing != std::string::npos) {
        // Keep the key spelled as the file has it; only the value changes.
        entry.name = lines_[existing].name;
        entry.text = entry.name + "=" + entry.rawValue;
        lines_[existing] = std::move(entry);
        return;
    }
    entry.name = std::string(key);
    entry.text = entry.name + "=" + entry.rawValue;
    // After the section's last key, so comments and blank lines that close the section stay below it.
    std::size_t insertAt = header + 1;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Entry)
            insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
}

void IniDocument::SetInteger(std::string_view section, std::string_view key, long long value) {
    SetValue(section, key, std::to_string(value));
}

void IniDocument::SetBool(std::string_view section, std::string_view key, bool value) {
    SetValue(section, key, value ? "1" : "0");
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == std::string::npos)
        return;
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(header + 1);
    const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header));
    lines_.erase(std::remove_if(first, last,
                                [&](const Line& line) {
                                    return line.kind == LineKind::Entry &&
                                           EqualsIgnoringAsciiCase(line.name, key);
                                }),
                 last);
}

void IniDocument::EraseSection(std::string_view section) {
    std::vector<Line> kept;
    bool inErased = false;
    for (Line& line : lines_) {
        if (line.kind == LineKind::Section)
            inErased = SameSection(line.name, section);
        if (!inErased)
            kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
}

}  // namespace korvane
