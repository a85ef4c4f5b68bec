#pragma once

#include <string>
#include <string_view>

namespace korvane {

// HMAC with MD5 (RFC 2104): the 16 raw bytes. A key longer than the 64-byte block is hashed first.
std::string HmacMd5(std::string_view key, std::string_view text);

// The CRAM-MD5 digest: HMAC-MD5 of the decoded challenge keyed with the password, as 32 lower-case hex
// digits.
std::string CramMD5Digest(std::string_view key, std::string_view text);

// The line a client answers a CRAM-MD5 challenge with (RFC 2195), without its line end:
// Base64 of the user name, a blank and the digest.
std::string CramMD5Response(std::string_view user, std::string_view password, std::string_view challenge);

}  // namespace korvane
