// Addresses come from the pages: whatever they hold, a pack download may only ever name a file directly in
// the program folder, fetched from the maker's domain.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "LinkRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    const korvane::SiteConfig site{"www.korvane.example", "korvane.example"};
    const korvane::LinkRequest request = korvane::ClassifyNavigation(address, site);
    if (request.kind == korvane::LinkRequest::Kind::DownloadPack) {
        const std::string& name = request.fileName;
        if (name.find_first_of(std::string(":/\\\0", 4)) != std::string::npos || name.size() < 4)
            __builtin_trap();
        if (!korvane::HostWithinDomain(korvane::HttpHost(request.link), site.domain))
            __builtin_trap();
    }
    return 0;
}
