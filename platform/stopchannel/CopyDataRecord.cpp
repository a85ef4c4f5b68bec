#include "CopyDataRecord.h"

#include <algorithm>

namespace korvane {

namespace {

void AppendLittleEndian(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

std::uint32_t ReadLittleEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

CopyDataRecord CommandRecord(std::string_view command) {
    CopyDataRecord record;
    record.data.assign(command);
    record.data.push_back('\0');
    return record;
}

std::string EncodeCopyData(const CopyDataRecord& record) {
    std::string out;
    out.reserve(kCopyDataHeaderSize + record.data.size());
    AppendLittleEndian(out, record.dwData);
    AppendLittleEndian(out, static_cast<std::uint32_t>(record.data.size()));
    out += record.data;
    return out;
}

DecodedCopyData DecodeCopyData(std::string_view bytes) {
    DecodedCopyData result;
    if (bytes.size() < kCopyDataHeaderSize)
        return result;
    const std::uint32_t size = ReadLittleEndian(bytes.substr(4, 4));
    if (size > kMaxCopyDataSize) {
        result.status = DecodeStatus::Invalid;
        return result;
    }
    if (bytes.size() - kCopyDataHeaderSize < size)
        return result;
    result.status = DecodeStatus::Complete;
    result.record.dwData = ReadLittleEndian(bytes.substr(0, 4));
    result.record.data.assign(bytes.substr(kCopyDataHeaderSize, size));
    return result;
}

std::string CommandText(const CopyDataRecord& record) {
    const std::string_view data(record.data);
    const std::size_t limit = std::min(data.size(), kMaxCommandCharacters);
    return std::string(data.substr(0, std::min(data.find('\0'), limit)));
}

}  // namespace korvane
