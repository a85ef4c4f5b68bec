/*
 * Parses ini bytes into lines grouped into blocks, one per section header, with the lines above
 * the first header kept apart, and writes them back line for line. Two indexes sit over those
 * lines: each block maps its lower-cased key names to the line of the key's first entry, and
 * sections_ maps each SectionKey to the positions of its blocks in file order. Each change edits
 * the lines, then updates the index it disturbed, either in place or by rebuilding it through
 * IndexKeys or IndexSections. Entries above the first header are never indexed, so reads and
 * writes never reach them.
 */
#include "IniDocument.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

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

// Strips one enclosing pair only, so a raw value of ""x"" reads as "x" with its quotes; a lone
// quote or a mismatched pair such as "a' stays as it is.
std::string DecodeValue(std::string_view raw) {
    if (IsEnclosedInQuotes(raw))
        raw = raw.substr(1, raw.size() - 2);
    return std::string(raw);
}

// A value enclosed in a matching pair gains one more pair of double quotes, so 'a' is stored as
// "'a'" and DecodeValue gives back 'a'.
std::string EncodeValue(std::string_view value) {
    if (IsEnclosedInQuotes(value))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

// The explicit length of 3 keeps the NUL in the set; a view built from the literal alone would end
// before it.
bool HoldsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Rejects what Parse would read back differently: a line break splits the line, a NUL cuts it
// short, and a key with '=', blanks at an end, or a leading '[' or ';' would parse as another key,
// a header or a comment.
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
    // Every leading byte order mark is skipped, not only the first, and Serialize writes none
    // back.
    while (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    IniDocument document;
    for (const std::string_view text : SplitLines(bytes)) {
        Line line;
        // The text is kept as read, so Serialize writes every line back unchanged apart from its
        // line ending, whether or not it was understood.
        line.text = std::string(text);
        // A NUL ends the line's text as far as reading goes, as it ended a stored value before; the
        // line itself is written back whole.
        const std::string_view readable = text.substr(0, text.find('\0'));
        const std::string_view content = TrimBlanks(readable);
        if (!content.empty() && content.front() == '[') {
            // The name runs to the last "]", so a name that holds "]" itself reads back whole.
            const std::size_t close = content.rfind(']');
            line.kind = LineKind::Section;
            // Without a ']' the name is everything after '[', so the line [abc names section abc.
            line.name = std::string(close == std::string_view::npos ? content.substr(1)
                                                                    : content.substr(1, close - 1));
            // Each header opens a new block, even when a block of the same name already exists;
            // IndexSections groups them.
            document.blocks_.emplace_back();
        } else if (!content.empty() && content.front() != ';') {
            const std::size_t equals = readable.find('=');
            if (equals != std::string_view::npos && !TrimBlanks(readable.substr(0, equals)).empty()) {
                line.kind = LineKind::Entry;
                line.name = std::string(TrimBlanks(readable.substr(0, equals)));
                // The value is every byte after the first '=', blanks included, so k = v gives "
                // v"; any later '=' belongs to the value.
                line.rawValue = std::string(readable.substr(equals + 1));
            }
        }
        (document.blocks_.empty() ? document.beforeFirstSection_ : document.blocks_.back().lines)
            .push_back(std::move(line));
    }
    for (Block& block : document.blocks_)
        IndexKeys(block);
    document.IndexSections();
    return document;
}

std::string IniDocument::Serialize() const {
    std::string bytes;
    const auto write = [&bytes](const std::vector<Line>& lines) {
        for (const Line& line : lines) {
            bytes += line.text;
            bytes += "\r\n";
        }
    };
    write(beforeFirstSection_);
    for (const Block& block : blocks_)
        write(block.lines);
    return bytes;
}

// Section keys depend on the prefix, so every block is keyed anew, and sections that matched
// before may now be told apart.
void IniDocument::TellApartByCaseOf(std::string_view prefix) {
    casedPrefix_ = std::string(prefix);
    IndexSections();
}

std::string IniDocument::SectionKey(std::string_view name) const {
    // With the prefix Acc, the names ACCx and ACCX both give ACCx and match, while accX gives accx
    // and is a separate section.
    std::string key = ToAsciiLower(name);
    if (!casedPrefix_.empty() && StartsWithIgnoringAsciiCase(name, casedPrefix_))
        key.replace(0, casedPrefix_.size(), name.substr(0, casedPrefix_.size()));
    return key;
}

void IniDocument::IndexKeys(Block& block) {
    block.firstEntries.clear();
    // When the block has no entry, entriesEnd stays at 1, just below the header, so a first key
    // goes directly under it.
    block.entriesEnd = 1;
    for (std::size_t i = 1; i < block.lines.size(); ++i) {
        if (block.lines[i].kind == LineKind::Entry) {
            // try_emplace keeps the first entry of a repeated key, so later duplicates are never
            // read or changed.
            block.firstEntries.try_emplace(ToAsciiLower(block.lines[i].name), i);
            block.entriesEnd = i + 1;
        }
    }
}

void IniDocument::IndexSections() {
    // Erased blocks are dropped first, because removing them shifts the positions that sections_
    // is about to record.
    if (erasedBlocks_ > 0) {
        std::erase_if(blocks_, [](const Block& block) { return block.erased; });
        erasedBlocks_ = 0;
    }
    sections_.clear();
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        Block& block = blocks_[i];
        block.sectionKey = SectionKey(block.lines.front().name);
        // Blocks are visited in file order, so each list starts with the earliest header, the one
        // FindBlock returns.
        sections_[block.sectionKey].push_back(i);
    }
}

const IniDocument::Block* IniDocument::FindBlock(std::string_view section) const {
    const auto found = sections_.find(SectionKey(section));
    // Later blocks of the same name stay in the file but are neither read nor written.
    return found == sections_.end() ? nullptr : &blocks_[found->second.front()];
}

IniDocument::Block* IniDocument::FindBlock(std::string_view section) {
    return const_cast<Block*>(std::as_const(*this).FindBlock(section));
}

const IniDocument::Line* IniDocument::FindEntry(const Block& block, std::string_view key) const {
    const auto found = block.firstEntries.find(ToAsciiLower(key));
    return found == block.firstEntries.end() ? nullptr : &block.lines[found->second];
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
    const Block* block = FindBlock(section);
    const Line* entry = block ? FindEntry(*block, key) : nullptr;
    if (entry == nullptr)
        return std::nullopt;
    return DecodeValue(entry->rawValue);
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
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const Block& block = blocks_[i];
        // Each name is listed only at its first block, spelled as that header, and erased blocks
        // still waiting for IndexSections are skipped.
        if (!block.erased && sections_.at(block.sectionKey).front() == i)
            names.push_back(block.lines.front().name);
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const Block* block = FindBlock(section);
    if (block == nullptr)
        return names;
    for (std::size_t i = 1; i < block->lines.size(); ++i) {
        const Line& line = block->lines[i];
        // Each key is listed only at the line firstEntries records for it, so a repeated key
        // appears once, spelled as its first entry.
        if (line.kind == LineKind::Entry && block->firstEntries.at(ToAsciiLower(line.name)) == i)
            names.push_back(line.name);
    }
    return names;
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    // The check comes before any change, so a rejected call leaves the document as it was.
    CheckStorable(section, key, value);
    Line entry;
    entry.kind = LineKind::Entry;
    entry.rawValue = EncodeValue(value);

    Block* block = FindBlock(section);
    // A missing section becomes a new block at the end and is indexed at once, so the key below
    // goes into it.
    if (block == nullptr) {
        Line heading;
        heading.kind = LineKind::Section;
        heading.name = std::string(section);
        heading.text = "[" + heading.name + "]";
        block = &blocks_.emplace_back();
        block->lines.push_back(std::move(heading));
        block->sectionKey = SectionKey(section);
        sections_[block->sectionKey].push_back(blocks_.size() - 1);
    }
    std::string lowerKey = ToAsciiLower(key);
    // The key's first entry is rewritten in place as name=value, so no position moves; duplicates
    // below it stay untouched.
    if (const auto existing = block->firstEntries.find(lowerKey); existing != block->firstEntries.end()) {
        // Keep the key spelled as the file has it; only the value changes.
        Line& line = block->lines[existing->second];
        entry.name = line.name;
        entry.text = entry.name + "=" + entry.rawValue;
        line = std::move(entry);
        return;
    }
    entry.name = std::string(key);
    entry.text = entry.name + "=" + entry.rawValue;
    // After the section's last key, so comments and blank lines that close the section stay below it.
    const std::size_t insertAt = block->entriesEnd;
    // Only lines after every entry move, so all positions in firstEntries stay valid. For example,
    // with header, a=1, ;note, b=2 and a blank line, entriesEnd is 4, the new key lands before the
    // blank line, and entriesEnd becomes 5.
    block->lines.insert(block->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
    block->firstEntries.emplace(std::move(lowerKey), insertAt);
    block->entriesEnd = insertAt + 1;
}

void IniDocument::SetInteger(std::string_view section, std::string_view key, long long value) {
    SetValue(section, key, std::to_string(value));
}

void IniDocument::SetBool(std::string_view section, std::string_view key, bool value) {
    SetValue(section, key, value ? "1" : "0");
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    Block* block = FindBlock(section);
    if (block == nullptr || FindEntry(*block, key) == nullptr)
        return;
    // Every entry of the key goes, not only the first one that reads see; comments and other lines
    // stay.
    std::erase_if(block->lines, [&](const Line& line) {
        return line.kind == LineKind::Entry && EqualsIgnoringAsciiCase(line.name, key);
    });
    // Removing lines shifts positions, so the block's whole key index is rebuilt.
    IndexKeys(*block);
}

void IniDocument::EraseSection(std::string_view section) {
    const auto found = sections_.find(SectionKey(section));
    if (found == sections_.end())
        return;
    for (const std::size_t index : found->second) {
        // Blocks are emptied and marked instead of removed, so the positions stored for other
        // sections stay valid; an emptied block writes nothing in Serialize.
        blocks_[index] = Block();
        blocks_[index].erased = true;
    }
    erasedBlocks_ += found->second.size();
    sections_.erase(found);
    // Erasing every account one by one leaves as many empty places behind; they go once they outnumber
    // the blocks still in use, so the whole erasure stays linear.
    if (erasedBlocks_ * 2 > blocks_.size())
        IndexSections();
}

}  // namespace korvane
