/*
 * Computes MD5 incrementally. update buffers input into 64-byte blocks in pending_ and hands each
 * full block to transform, which mixes it into the four-word state_. finish feeds the padding and
 * bit length through update itself, so the last blocks take the same path, and then reads the
 * state out little-endian. totalBytes_ counts every byte fed, including the padding added by
 * finish.
 */
#include "Md5.h"

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321, in step order.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint32_t RotateLeft(uint32_t value, uint32_t count) {
    // Every kShift entry lies between 4 and 23, so neither shift here is by 0 or 32 bits.
    return value << count | value >> (32 - count);
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::transform(const uint8_t* block) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        // The block is read as sixteen little-endian words, whatever the machine's byte order.
        words[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
                   static_cast<uint32_t>(block[i * 4 + 2]) << 16 |
                   static_cast<uint32_t>(block[i * 4 + 3]) << 24;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    // Four rounds of sixteen steps, each round with its own mixing function and word order. In the
    // second round, step 16 uses word (5 * 16 + 1) % 16 = 1.
    for (int step = 0; step < 64; ++step) {
        uint32_t mixed;
        int word;
        if (step < 16) {
            mixed = (b & c) | (~b & d);
            word = step;
        } else if (step < 32) {
            mixed = (d & b) | (~d & c);
            word = (5 * step + 1) % 16;
        } else if (step < 48) {
            mixed = b ^ c ^ d;
            word = (3 * step + 5) % 16;
        } else {
            mixed = c ^ (b | ~d);
            word = (7 * step) % 16;
        }
        // The four registers rotate one place per step: the new value goes into b and the old d
        // into a.
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + mixed + kSine[step] + words[word], kShift[step]);
        a = next;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::update(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t size = bytes.size();
    totalBytes_ += size;
    // A partly filled buffer is topped up first. Feeding 10 bytes onto 60 pending ones completes a
    // block with 4 and keeps the other 6.
    if (pendingSize_ > 0) {
        const size_t take = std::min(size, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        if (pendingSize_ < pending_.size())
            return;
        transform(pending_.data());
        pendingSize_ = 0;
    }
    for (; size >= 64; data += 64, size -= 64)
        transform(data);
    if (size > 0)
        std::memcpy(pending_.data(), data, size);
    pendingSize_ = size;
}

Md5::Digest Md5::finish() {
    // Taken before the padding is fed, because update adds the padding to totalBytes_.
    const uint64_t bitLength = totalBytes_ * 8;
    // A single 0x80 byte, zeros up to 56 bytes into a block, then the length in bits, low byte first.
    static constexpr uint8_t kPadding[64] = {0x80};
    // Padding plus the 8 length bytes always ends on a block boundary: 55 pending bytes get 1
    // padding byte, while 56 get 64 and spill into a second block.
    const size_t padSize = pendingSize_ < 56 ? 56 - pendingSize_ : 120 - pendingSize_;
    update(std::string_view(reinterpret_cast<const char*>(kPadding), padSize));
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bitLength >> (8 * i));
    update(std::string_view(reinterpret_cast<const char*>(length), sizeof length));

    Digest digest;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
    }
    return digest;
}

std::string Md5Digest(std::string_view bytes) {
    Md5 md5;
    md5.update(bytes);
    const Md5::Digest digest = md5.finish();
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string ToLowerHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        // The byte 0xAB becomes "ab".
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

}  // namespace korvane
