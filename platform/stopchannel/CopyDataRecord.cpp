/*
 * Converts command records to and from their byte form: an 8-byte little-endian header of dwData
 * and data size, then the data bytes. Decoding can be repeated on growing input, so a receiver can
 * feed partial reads.
 */
#include "CopyDataRecord.h"

#include <algorithm>

#include "LittleEndian.h"

namespace korvane {

namespace {

void AppendLittleEndian(std::string& out, std::uint32_t value) {
    // Lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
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
    const std::uint32_t size = ReadU32(bytes, 4);
    // Fewer than 8 bytes stay Incomplete; a size over 65536 is Invalid before any body arrives,
    // and a shorter body is Incomplete.
    if (size > kMaxCopyDataSize) {
        result.status = DecodeStatus::Invalid;
        return result;
    }
    if (bytes.size() - kCopyDataHeaderSize < size)
        return result;
    result.status = DecodeStatus::Complete;
    result.record.dwData = ReadU32(bytes, 0);
    result.record.data.assign(bytes.substr(kCopyDataHeaderSize, size));
    return result;
}

std::string CommandText(const CopyDataRecord& record) {
    const std::string_view data(record.data);
    const std::size_t limit = std::min(data.size(), kMaxCommandCharacters);
    // find gives npos when there is no zero byte, so the limit wins: 300 bytes without one give
    // 260 characters.
    return std::string(data.substr(0, std::min(data.find('\0'), limit)));
}

}  // namespace korvane
