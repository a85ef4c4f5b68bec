// Pages come from the network: marking their links must take any bytes, and change nothing but the
// addresses of the anchors it marks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "NewWindowLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const std::string marked = korvane::MarkNewWindowLinks(html);
    // Every byte of the page survives in order; only marks (and quotes around unquoted addresses) are added.
    std::size_t at = 0;
    for (char c : html) {
        at = marked.find(c, at);
        if (at == std::string::npos)
            __builtin_trap();
        ++at;
    }
    return 0;
}
