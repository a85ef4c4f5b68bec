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
// a quote, an apostrophe, or the bytes 0, 10 and 13, so any password can live in an ini value.
//
// It is the classic form, with those seven characters written as escape texts, wherever the classic
// reading (one kind of escape text after the other) gives the password back; every such form is read the
// classic way, so the files of today keep their passwords. Only where it would not (scrambled bytes 0, 10
// or 13, or scrambled bytes that the classic reading would join with escape texts) is it Korvane's own
// form, which carries escape texts that a classic form holds only where its scrambled bytes spell them
// (and Korvane then writes its own form too).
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
