// Language packs come from the network: any bytes must either be refused or give lookups that stay
// inside the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PeResourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto pe = korvane::PeResourceFile::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!pe)
        return 0;
    for (std::uint32_t id : {0u, 1u, 5u, 57u, 58u, 131u, 4000u, 65535u}) {
        (void)pe->loadString(id);
    }
    (void)pe->find(korvane::kRtRcData, "lang_bmp");
    (void)pe->find(korvane::kRtVersion, 1);
    return 0;
}
