#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The MD5 message digest (RFC 1321). Text may be fed in pieces of any size; the digest equals that of the
// whole text at once.
class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5();
    void update(std::string_view bytes);
    // Ends the computation; the object must not be fed again afterwards.
    Digest finish();

private:
    void transform(const uint8_t* block);

    std::array<uint32_t, 4> state_;
    uint64_t totalBytes_ = 0;
    std::array<uint8_t, 64> pending_{};
    size_t pendingSize_ = 0;
};

// The 16 digest bytes of `bytes`.
std::string Md5Digest(std::string_view bytes);

// Each byte as two digits of "0123456789abcdef", the high half first.
std::string ToLowerHex(std::string_view bytes);

}  // namespace korvane
