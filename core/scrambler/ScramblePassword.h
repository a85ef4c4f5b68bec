#pragma once

#include <string>
#include <string_view>

#include "CpuIdSource.h"

namespace korvane {

// The modes of ScramblePassword; any other mode returns the text unchanged.
inline constexpr int kUnscramble = 0;
inline constexpr int kScramble = 1;

// Mode 1 turns a plain text (bytes) into its stored form, mode 0 a stored form back into the plain text,
// both with the given ten-character machine key. The stored form never holds "[", "]", "=", ";", ".",
// a quote, an apostrophe, or the bytes 0, 10 and 13: each is written as an eight-character escape text,
// so any password can live in an ini value. A scrambled "~" stays itself, as in every file written so
// far, except in the rare stored form where scrambled "~" bytes would spell an escape text: there every
// scrambled "~" is written as an escape too, so the password reads back as it was.
std::string ScramblePassword(std::string_view text, int mode, std::string_view machineKey);

// The scrambler bound to one source of processor values; the key is built anew for every call.
class PasswordScrambler {
public:
    explicit PasswordScrambler(const CpuIdSource& cpu) : cpu_(cpu) {}
    std::string Scramble(std::string_view text, int mode) const;

private:
    const CpuIdSource& cpu_;
};

// With this machine's key.
const PasswordScrambler& HostPasswordScrambler();
std::string ScramblePassword(std::string_view text, int mode);

}  // namespace korvane
