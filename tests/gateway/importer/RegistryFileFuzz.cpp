// Any bytes chosen as the file to import from: a registry file, or a clean refusal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const korvane::RegistryFile file =
            korvane::ParseRegistryFile(bytes, [](std::string_view) { return true; });
        for (const auto& [path, key] : file.keys) {
            try {
                (void)key.ReadString("1Name");
            } catch (const korvane::RegistryTypeError&) {
            }
        }
    } catch (const korvane::RegistryFormatError&) {
    }
    return 0;
}
