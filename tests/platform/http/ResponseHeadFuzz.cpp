// The head of a web server's answer, line by line: any bytes must be read without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ResponseHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    korvane::ResponseHead head;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        head.addLine(line);
        rest.remove_prefix(line.size());
    }
    if (head.announcedLength() < 0 || (head.success() && (head.status() < 200 || head.status() > 299)))
        __builtin_trap();
    return 0;
}
