#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Resource types that language packs use.
inline constexpr std::uint16_t kRtBitmap = 2;
inline constexpr std::uint16_t kRtString = 6;
inline constexpr std::uint16_t kRtRcData = 10;
inline constexpr std::uint16_t kRtVersion = 16;

// A resource type or name: either a number or a name. Resource compilers store names in upper case and
// the lookup ignores letter case, so "lang_bmp" finds "LANG_BMP".
class ResourceId {
public:
    ResourceId(std::uint16_t number) : number_(number) {}
    ResourceId(std::string name) : name_(std::move(name)), named_(true) {}
    ResourceId(const char* name) : name_(name), named_(true) {}

    bool named() const { return named_; }
    std::uint16_t number() const { return number_; }
    const std::string& name() const { return name_; }  // UTF-8

private:
    std::uint16_t number_ = 0;
    std::string name_;
    bool named_ = false;
};

// The resources of a Windows PE32 or PE32+ file (a language pack), read as plain data. The file is read
// into memory once and checked whole when it is opened: headers, section table, every directory, name
// and data entry of the resource tree and every string-table block. Any offset or size that leaves its
// bounds, any entry of the wrong kind, makes the file one that cannot be opened; after that, lookups
// cannot fail on a bad offset. Nothing of the file is ever mapped as code or run.
class PeResourceFile {
public:
    // Files above this size are not language packs; refusing them keeps a stray file from eating memory.
    static constexpr std::uint64_t kMaxFileSize = 32u * 1024 * 1024;

    // Nothing when the path is not a regular file, cannot be read or is not a consistent PE file.
    static std::optional<PeResourceFile> open(const std::filesystem::path& file);
    static std::optional<PeResourceFile> fromBytes(std::string bytes);

    bool isPe32Plus() const { return pe32Plus_; }

    // The bytes of resource (type, name) in its first language; nothing when the file has none.
    std::optional<std::string> find(const ResourceId& type, const ResourceId& name) const;

    // Text `id` of the string table as UTF-8, whole (no length limit); nothing when the table has no
    // block for it. A text that the block holds empty comes back empty.
    std::optional<std::string> loadString(std::uint32_t id) const;

private:
    struct Section {
        std::uint32_t virtualAddress;
        std::uint32_t extent;  // bytes of the section that the file backs
        std::uint32_t rawPointer;
    };

    explicit PeResourceFile(std::string bytes) : bytes_(std::move(bytes)) {}

    bool parseHeaders();
    bool validateResources();
    bool validateDirectory(std::uint32_t offset, int level, std::set<std::uint64_t>& done,
                           std::uint32_t& budget) const;
    bool validateStringBlocks() const;

    std::optional<std::uint64_t> mapRva(std::uint32_t rva, std::uint32_t length) const;
    std::string_view directoryBytes() const;
    std::optional<std::uint32_t> findEntry(std::uint32_t directory, const ResourceId& key) const;
    std::optional<std::uint32_t> firstEntry(std::uint32_t directory) const;
    std::string_view leafData(std::uint32_t dataEntry) const;
    std::optional<std::string_view> findData(const ResourceId& type, const ResourceId& name) const;

    std::string bytes_;
    bool pe32Plus_ = false;
    std::vector<Section> sections_;
    std::uint64_t directoryOffset_ = 0;  // file offset of the resource directory
    std::uint32_t directorySize_ = 0;    // 0: the file has no resources
};

}  // namespace korvane
