// Version information comes from downloaded language packs: any bytes must be refused or read within
// their bounds. The input is tried both as a whole PE file and as a bare version block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PeResourceFile.h"
#include "VersionInfo.h"

namespace {

void Query(const korvane::VersionInfo& info) {
    if (info.fixedFileVersion())
        (void)korvane::VersionText(*info.fixedFileVersion());
    if (!info.translations().empty()) {
        const std::string table = korvane::VersionInfo::tableName(info.translations()[0]);
        (void)info.stringValue(table, "FileDescription");
        (void)info.stringValue(table, "ProductName");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (const auto info = korvane::VersionInfo::parse(bytes))
        Query(*info);
    if (const auto pe = korvane::PeResourceFile::fromBytes(bytes)) {
        if (const auto block = pe->find(korvane::kRtVersion, 1)) {
            if (const auto info = korvane::VersionInfo::parse(*block))
                Query(*info);
        }
    }
    return 0;
}
