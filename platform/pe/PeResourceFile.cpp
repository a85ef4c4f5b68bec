/*
 * Loads a Windows PE file into memory and checks its headers and whole resource tree up front, so
 * that later lookups can read offsets without bounds checks. open reads a regular file up to
 * kMaxFileSize. fromBytes then runs parseHeaders, which records the section table and where the
 * resource directory lies, and validateResources, which walks every directory, entry and
 * string-table block. Lookups descend the type, name and language levels, taking the first
 * language listed.
 */
#include "PeResourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "AsciiText.h"
#include "Utf16.h"

namespace korvane {

namespace {

constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::size_t kDirectoryHeader = 16;
constexpr std::size_t kDirectoryEntry = 8;
constexpr std::size_t kDataEntry = 16;
constexpr std::size_t kSectionHeader = 40;
constexpr int kLanguageLevel = 2;  // type, name, language: the tree is always three levels deep
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr int kStringsPerBlock = 16;
constexpr std::uint16_t kMaxSections = 96;  // the Windows loader refuses more

// Real packs hold a few dozen entries; directories that share subdirectories could otherwise make the
// check walk far more entries than the file has bytes.
constexpr std::uint32_t kEntryBudget = 65536;

bool Has(std::string_view data, std::uint64_t offset, std::uint64_t length) {
    return offset <= data.size() && length <= data.size() - offset;
}

std::uint16_t U16(std::string_view data, std::uint64_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[offset]) |
                                      (static_cast<unsigned char>(data[offset + 1]) << 8));
}

std::uint32_t U32(std::string_view data, std::uint64_t offset) {
    return static_cast<std::uint32_t>(U16(data, offset)) |
           (static_cast<std::uint32_t>(U16(data, offset + 2)) << 16);
}

// Walks the length-prefixed texts of a string-table block; nothing when a text runs past the block.
std::optional<std::string_view> StringInBlock(std::string_view block, int index) {
    // Each text is a 16-bit count of UTF-16 units followed by the units: with lengths 0 then 3,
    // text 0 is empty at offset 2 and text 1 occupies bytes 4 to 9.
    std::uint64_t pos = 0;
    for (int i = 0; i < kStringsPerBlock; ++i) {
        if (!Has(block, pos, 2))
            return std::nullopt;
        const std::uint64_t length = std::uint64_t{U16(block, pos)} * 2;
        if (!Has(block, pos + 2, length))
            return std::nullopt;
        if (i == index)
            return block.substr(pos + 2, length);
        pos += 2 + length;
    }
    return std::nullopt;
}

// Closes a descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

std::optional<PeResourceFile> PeResourceFile::open(const std::filesystem::path& file) {
    // Non-blocking, so that a pipe or device that happens to carry a pack's name cannot stall the caller.
    FileDescriptor f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (f.fd < 0)
        return std::nullopt;
    struct stat st {};
    // Only regular files pass, so directories, pipes and devices are refused before any read.
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize)
        return std::nullopt;

    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(f.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kMaxFileSize)
            return std::nullopt;  // it grew while we read
    }
    return fromBytes(std::move(bytes));
}

std::optional<PeResourceFile> PeResourceFile::fromBytes(std::string bytes) {
    PeResourceFile pe(std::move(bytes));
    // parseHeaders must run first: validateResources relies on the sections and directory position
    // it records.
    if (!pe.parseHeaders() || !pe.validateResources())
        return std::nullopt;
    return pe;
}

bool PeResourceFile::parseHeaders() {
    const std::string_view data = bytes_;
    if (!Has(data, 0, 64) || data[0] != 'M' || data[1] != 'Z')
        return false;
    // Offset 0x3C of the DOS header holds the file offset of the "PE\0\0" signature; the 24 bytes
    // checked are the signature and the 20-byte COFF header.
    const std::uint64_t pe = U32(data, 0x3C);
    if (!Has(data, pe, 24) || data.substr(pe, 4) != std::string_view("PE\0\0", 4))
        return false;

    const std::uint64_t coff = pe + 4;
    const std::uint16_t sectionCount = U16(data, coff + 2);
    const std::uint16_t optionalSize = U16(data, coff + 16);
    const std::uint64_t optional = coff + 20;
    if (!Has(data, optional, optionalSize) || optionalSize < 2)
        return false;

    std::uint64_t directoryCountAt = 0;
    // The optional header's magic picks PE32 (0x10B) or PE32+ (0x20B); the data directory count
    // sits at a different offset in each.
    switch (U16(data, optional)) {
        case 0x10B:
            directoryCountAt = 92;
            break;
        case 0x20B:
            directoryCountAt = 108;
            pe32Plus_ = true;
            break;
        default:
            return false;
    }
    if (directoryCountAt + 4 > optionalSize)
        return false;
    const std::uint64_t directoryCount = U32(data, optional + directoryCountAt);
    const std::uint64_t directories = directoryCountAt + 4;
    // Each data directory entry is 8 bytes, an RVA and a size, and all of them must lie inside the
    // optional header.
    if (directories + directoryCount * 8 > optionalSize)
        return false;

    if (sectionCount > kMaxSections)
        return false;
    const std::uint64_t table = optional + optionalSize;
    if (!Has(data, table, std::uint64_t{sectionCount} * kSectionHeader))
        return false;
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t h = table + std::uint64_t{i} * kSectionHeader;
        const std::uint32_t virtualSize = U32(data, h + 8);
        const std::uint32_t virtualAddress = U32(data, h + 12);
        const std::uint32_t rawSize = U32(data, h + 16);
        const std::uint32_t rawPointer = U32(data, h + 20);
        // A section's raw bytes must lie in the file; because extent never exceeds rawSize, every
        // byte a Section later maps is inside bytes_.
        if (rawSize != 0 && !Has(data, rawPointer, rawSize))
            return false;
        // The loader maps only the virtual size; bytes past it are not part of the image.
        const std::uint32_t extent = virtualSize != 0 ? std::min(virtualSize, rawSize) : rawSize;
        // The section's virtual range must end within the 32-bit address space.
        if (std::uint64_t{virtualAddress} + extent > 0xFFFFFFFFu)
            return false;
        // A section with no bytes in the file may name any offset: what maps into it is empty, at 0.
        sections_.push_back({virtualAddress, extent, extent != 0 ? rawPointer : 0});
    }

    if (directoryCount <= kResourceDirectoryIndex)
        return true;  // no resource directory at all
    // The resource table is data directory entry 2; an RVA and size of 0 mean the file has none.
    const std::uint64_t entry = optional + directories + kResourceDirectoryIndex * 8;
    const std::uint32_t rva = U32(data, entry);
    const std::uint32_t size = U32(data, entry + 4);
    if (rva == 0 && size == 0)
        return true;
    const auto offset = mapRva(rva, size);
    // The whole directory must map into one section's file bytes and hold at least one directory
    // header.
    if (!offset || size < kDirectoryHeader)
        return false;
    directoryOffset_ = *offset;
    directorySize_ = size;
    return true;
}

std::optional<std::uint64_t> PeResourceFile::mapRva(std::uint32_t rva, std::uint32_t length) const {
    for (const Section& s : sections_) {
        // Sections are tried in table order and the first one that holds all length bytes wins;
        // into <= extent lets a zero-length range at a section's very end map.
        if (rva < s.virtualAddress)
            continue;
        const std::uint64_t into = rva - s.virtualAddress;
        if (into <= s.extent && length <= s.extent - into)
            return s.rawPointer + into;
    }
    return std::nullopt;
}

std::string_view PeResourceFile::directoryBytes() const {
    return std::string_view(bytes_).substr(directoryOffset_, directorySize_);
}

bool PeResourceFile::validateResources() {
    if (directorySize_ == 0)
        return true;
    // done remembers directories already checked and budget counts entries across the whole walk,
    // so shared subdirectories are checked once and the total work stays bounded.
    std::set<std::uint64_t> done;
    std::uint32_t budget = kEntryBudget;
    // String blocks are checked only after the tree, because validateStringBlocks reads the tree
    // without bounds checks.
    return validateDirectory(0, 0, done, budget) && validateStringBlocks();
}

bool PeResourceFile::validateDirectory(std::uint32_t offset, int level, std::set<std::uint64_t>& done,
                                       std::uint32_t& budget) const {
    // Offsets are relative to the directory start; offset and level are packed into one key, level
    // 0..2 in the low two bits, so one directory reached at two levels must meet both levels'
    // rules.
    const std::uint64_t key = (std::uint64_t{offset} << 2) | static_cast<std::uint64_t>(level);
    if (done.count(key) != 0)
        return true;

    const std::string_view dir = directoryBytes();
    if (!Has(dir, offset, kDirectoryHeader))
        return false;
    const std::uint32_t named = U16(dir, offset + 12);
    const std::uint32_t count = named + U16(dir, offset + 14);
    // Entries are charged to the budget before they are read; a tree needing more than
    // kEntryBudget entries in all is refused.
    if (count > budget)
        return false;
    budget -= count;
    if (!Has(dir, offset + kDirectoryHeader, std::uint64_t{count} * kDirectoryEntry))
        return false;

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t e = offset + kDirectoryHeader + std::uint64_t{i} * kDirectoryEntry;
        const std::uint32_t name = U32(dir, e);
        const std::uint32_t target = U32(dir, e + 4);
        // Named entries come first, then numbered ones, as the format lays them out.
        if (i < named) {
            if ((name & kHighBit) == 0)
                return false;
            // A name is a 16-bit unit count followed by UTF-16 units, both of which must lie
            // inside the directory.
            const std::uint32_t at = name & ~kHighBit;
            if (!Has(dir, at, 2) || !Has(dir, at + 2, std::uint64_t{U16(dir, at)} * 2))
                return false;
        } else if ((name & kHighBit) != 0 || name > 0xFFFF) {
            return false;
        }
        // Type and name levels must point at subdirectories; the recursion therefore stops at the
        // language level, at most three calls deep.
        if (level < kLanguageLevel) {
            if ((target & kHighBit) == 0)
                return false;
            if (!validateDirectory(target & ~kHighBit, level + 1, done, budget))
                return false;
        } else {
            // Language entries must point at a 16-byte data entry whose RVA and size map into a
            // section.
            if ((target & kHighBit) != 0 || !Has(dir, target, kDataEntry))
                return false;
            if (!mapRva(U32(dir, target), U32(dir, target + 4)))
                return false;
        }
    }
    done.insert(key);
    return true;
}

bool PeResourceFile::validateStringBlocks() const {
    const auto names = findEntry(0, kRtString);
    if (!names)
        return true;
    const std::string_view dir = directoryBytes();
    const std::uint32_t nameDir = *names & ~kHighBit;
    const std::uint32_t nameCount = std::uint32_t{U16(dir, nameDir + 12)} + U16(dir, nameDir + 14);
    for (std::uint32_t i = 0; i < nameCount; ++i) {
        const std::uint32_t langDir =
            U32(dir, nameDir + kDirectoryHeader + i * kDirectoryEntry + 4) & ~kHighBit;
        const std::uint32_t langCount = std::uint32_t{U16(dir, langDir + 12)} + U16(dir, langDir + 14);
        for (std::uint32_t j = 0; j < langCount; ++j) {
            const std::uint32_t leaf = U32(dir, langDir + kDirectoryHeader + j * kDirectoryEntry + 4);
            // Asking StringInBlock for text 15 walks all sixteen texts, so every block of every
            // name and language is known to hold them in full.
            if (!StringInBlock(leafData(leaf), kStringsPerBlock - 1))
                return false;
        }
    }
    return true;
}

// The lookups below run on a tree that validateResources() has accepted, so every offset they read
// is known to lie inside the file.

std::optional<std::uint32_t> PeResourceFile::findEntry(std::uint32_t directory, const ResourceId& key) const {
    const std::string_view dir = directoryBytes();
    const std::uint32_t named = U16(dir, directory + 12);
    const std::uint32_t count = named + U16(dir, directory + 14);
    // Only the named part of the entry list is searched for a named key, and only the numbered
    // part for a number.
    for (std::uint32_t i = key.named() ? 0 : named; i < (key.named() ? named : count); ++i) {
        const std::uint64_t e = directory + kDirectoryHeader + std::uint64_t{i} * kDirectoryEntry;
        const std::uint32_t name = U32(dir, e);
        if (key.named()) {
            const std::uint32_t at = name & ~kHighBit;
            // Names are compared as UTF-8 with ASCII case ignored; the first match wins.
            const std::string text = Utf16LeToUtf8(dir.substr(at + 2, std::size_t{U16(dir, at)} * 2));
            if (!EqualsIgnoringAsciiCase(text, key.name()))
                continue;
        } else if (name != key.number()) {
            continue;
        }
        // Returns the raw target, high bit included; callers mask it off.
        return U32(dir, e + 4);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> PeResourceFile::firstEntry(std::uint32_t directory) const {
    const std::string_view dir = directoryBytes();
    if (std::uint32_t{U16(dir, directory + 12)} + U16(dir, directory + 14) == 0)
        return std::nullopt;
    // The first entry's target, whether named or numbered; at the language level this is the first
    // language listed.
    return U32(dir, directory + kDirectoryHeader + 4);
}

std::string_view PeResourceFile::leafData(std::uint32_t dataEntry) const {
    const std::string_view dir = directoryBytes();
    const std::uint32_t size = U32(dir, dataEntry + 4);
    // The mapping exists because validateDirectory accepted every data entry, so it is
    // dereferenced directly.
    return std::string_view(bytes_).substr(*mapRva(U32(dir, dataEntry), size), size);
}

std::optional<std::string_view> PeResourceFile::findData(const ResourceId& type,
                                                         const ResourceId& name) const {
    if (directorySize_ == 0)
        return std::nullopt;
    const auto names = findEntry(0, type);
    if (!names)
        return std::nullopt;
    // Each level's target has its high bit set as a subdirectory marker, which is masked off to
    // get the offset.
    const auto languages = findEntry(*names & ~kHighBit, name);
    if (!languages)
        return std::nullopt;
    const auto leaf = firstEntry(*languages & ~kHighBit);
    if (!leaf)
        return std::nullopt;
    return leafData(*leaf);
}

std::optional<std::string> PeResourceFile::find(const ResourceId& type, const ResourceId& name) const {
    const auto data = findData(type, name);
    if (!data)
        return std::nullopt;
    return std::string(*data);
}

std::optional<std::string> PeResourceFile::loadString(std::uint32_t id) const {
    if (id > 0xFFFF)
        return std::nullopt;
    // Texts are grouped 16 to a block numbered from 1: id 37 is text 5 of block 3.
    const auto block = findData(kRtString, static_cast<std::uint16_t>(id / kStringsPerBlock + 1));
    if (!block)
        return std::nullopt;
    const auto text = StringInBlock(*block, static_cast<int>(id % kStringsPerBlock));
    if (!text)
        return std::nullopt;
    return Utf16LeToUtf8(*text);
}

}  // namespace korvane
