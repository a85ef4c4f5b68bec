#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// One command from the service program to the main window, in the shape the two programs have always
// exchanged: a number, then a count of bytes, then the bytes. On the wire both numbers are 32-bit
// little-endian, so the record reads the same whoever wrote it.
struct CopyDataRecord {
    std::uint32_t dwData = 0;
    std::string data;  // cbData is its size
};

inline constexpr std::size_t kCopyDataHeaderSize = 8;
// More than any command needs; a larger announced size is taken for garbage, not waited for.
inline constexpr std::uint32_t kMaxCopyDataSize = 65536;
// The receiver looks at no more than this many characters of a command.
inline constexpr std::size_t kMaxCommandCharacters = 260;

// The record of a command text: dwData 0 and the text with its terminating zero byte.
CopyDataRecord CommandRecord(std::string_view command);

std::string EncodeCopyData(const CopyDataRecord& record);

enum class DecodeStatus { Incomplete, Complete, Invalid };

struct DecodedCopyData {
    DecodeStatus status = DecodeStatus::Incomplete;
    CopyDataRecord record;  // set when Complete
};

// Reads the record at the start of `bytes`; bytes after a complete record are not looked at.
DecodedCopyData DecodeCopyData(std::string_view bytes);

// The command the record carries: its bytes up to the first zero byte, at most cbData and at most 260.
std::string CommandText(const CopyDataRecord& record);

}  // namespace korvane
