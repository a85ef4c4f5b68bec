/*
 * Converts between bytes and Base64 text for the authentication exchange. The encoder works on
 * whole three-byte groups and then pads the tail. The decoder reads four characters at a time
 * through ValueOf and a table built at compile time, so it accepts any input and only the bit
 * masks decide what odd characters contribute.
 */
#include "Base64.h"

#include <array>
#include <cstdint>

namespace korvane {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kPad = 64;
constexpr uint8_t kOutside = 255;

constexpr std::array<uint8_t, 128> MakeDecodeTable() {
    // Only the 64 alphabet letters and "=" get a value; every other ASCII code stays kOutside.
    std::array<uint8_t, 128> table{};
    for (auto& entry : table)
        entry = kOutside;
    for (uint8_t i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = i;
    table['='] = kPad;
    return table;
}

constexpr std::array<uint8_t, 128> kDecodeTable = MakeDecodeTable();

uint8_t ValueOf(std::string_view text, size_t index) {
    // Reading past the end yields kPad, so a short final group decodes as if padded.
    if (index >= text.size())
        return kPad;
    const auto code = static_cast<uint8_t>(text[index]);
    return code < kDecodeTable.size() ? kDecodeTable[code] : kOutside;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    // Four characters for each started group of three bytes: 5 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8 |
                               static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    // One leftover byte gives two characters and "==", two leftover bytes give three characters
    // and "=".
    if (rest > 0) {
        uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (rest == 2)
            group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const uint8_t a = ValueOf(text, i);
        const uint8_t b = ValueOf(text, i + 1);
        const uint8_t c = ValueOf(text, i + 2);
        const uint8_t d = ValueOf(text, i + 3);
        // The first byte of a group is always written, so every group, even "====", adds at least
        // one byte. The masks turn kOutside (255) into 63 and kPad (64) into 0.
        out += static_cast<char>(static_cast<uint8_t>(((a & 63) << 2) + ((b & 48) >> 4)));
        if (c != kPad) {
            out += static_cast<char>(static_cast<uint8_t>(((b & 15) << 4) + ((c & 60) >> 2)));
            if (d != kPad)
                out += static_cast<char>(static_cast<uint8_t>(((c & 3) << 6) + (d & 63)));
        }
    }
    return out;
}

}  // namespace korvane
