/*
 * Builds the CRAM-MD5 answer. HmacMd5 runs two MD5 passes over padded key blocks, CramMD5Digest
 * turns the 16 bytes into hex, and CramMD5Response joins the user name and that digest and
 * Base64-encodes the line.
 */
#include "CramMd5.h"

#include <array>

#include "Base64.h"
#include "Md5.h"

namespace korvane {

std::string HmacMd5(std::string_view key, std::string_view text) {
    constexpr size_t kBlock = 64;
    std::string hashedKey;
    if (key.size() > kBlock) {
        // The key view then points into hashedKey, which must outlive the loop below; the
        // replacement key is the 16-byte digest.
        hashedKey = Md5Digest(key);
        key = hashedKey;
    }
    std::array<char, kBlock> innerPad;
    std::array<char, kBlock> outerPad;
    for (size_t i = 0; i < kBlock; ++i) {
        // A key shorter than the block is padded with zero bytes before being XORed with the two
        // pad values.
        const auto k = i < key.size() ? static_cast<uint8_t>(key[i]) : uint8_t{0};
        innerPad[i] = static_cast<char>(k ^ 0x36);
        outerPad[i] = static_cast<char>(k ^ 0x5C);
    }
    Md5 inner;
    inner.update(std::string_view(innerPad.data(), kBlock));
    inner.update(text);
    const Md5::Digest innerDigest = inner.finish();

    Md5 outer;
    outer.update(std::string_view(outerPad.data(), kBlock));
    outer.update(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
    const Md5::Digest digest = outer.finish();
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string CramMD5Digest(std::string_view key, std::string_view text) {
    return ToLowerHex(HmacMd5(key, text));
}

std::string CramMD5Response(std::string_view user, std::string_view password, std::string_view challenge) {
    std::string response(user);
    response += ' ';
    response += CramMD5Digest(password, challenge);
    return EncodeBase64(response);
}

}  // namespace korvane
