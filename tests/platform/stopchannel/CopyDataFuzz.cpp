// The receiver's reading of a record from bytes that any program of the user may send.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "CopyDataRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const korvane::DecodedCopyData whole = korvane::DecodeCopyData(bytes);
    // Bytes arriving a piece at a time never give another verdict than the whole (the first 512 cuts
    // hold every header and short record; longer inputs only repeat them).
    for (std::size_t cut = 0; cut < size && cut < 512; ++cut) {
        const korvane::DecodedCopyData part = korvane::DecodeCopyData(bytes.substr(0, cut));
        if (part.status != korvane::DecodeStatus::Incomplete &&
            (part.status != whole.status || part.record.data != whole.record.data))
            std::abort();
    }
    if (whole.status != korvane::DecodeStatus::Complete)
        return 0;
    if (korvane::EncodeCopyData(whole.record) != bytes.substr(0, 8 + whole.record.data.size()))
        std::abort();
    const std::string text = korvane::CommandText(whole.record);
    if (text.size() > korvane::kMaxCommandCharacters || text.find('\0') != std::string::npos)
        std::abort();
    return 0;
}
