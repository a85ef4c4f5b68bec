#include "ScramblePassword.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "MachineKey.h"

namespace korvane {

namespace {

// In the order the replacements are made. E8 to EA were added because those bytes cannot stand in an ini
// value at all (a NUL ends it, CR and LF end the line); no earlier stored form holds them. EB writes the
// escapes' own "~", so a stored form never holds a literal one and reads back one way only; a stored form
// written before still reads as it did, its literal "~" taken as itself.
constexpr std::array<std::pair<char, std::string_view>, 11> kEscapes = {{
    {'[', "~~~E1~~~"},
    {']', "~~~E2~~~"},
    {'=', "~~~E3~~~"},
    {';', "~~~E4~~~"},
    {'.', "~~~E5~~~"},
    {'"', "~~~E6~~~"},
    {'\'', "~~~E7~~~"},
    {'\0', "~~~E8~~~"},
    {'\n', "~~~E9~~~"},
    {'\r', "~~~EA~~~"},
    {'~', "~~~EB~~~"},
}};

std::string Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        std::string_view replacement(&c, 1);
        for (const auto& [plain, escape] : kEscapes) {
            if (c == plain)
                replacement = escape;
        }
        escaped += replacement;
    }
    return escaped;
}

// One pass from left to right, taking an escape text wherever one starts. Replacing one kind of escape
// after the other over the whole text would also find an escape text spelled by the closing "~~~" of one
// escape, two scrambled bytes such as "E4" and the opening "~~~" of the next, and corrupt the password.
// A cut or hand-made escape text stays as ordinary characters.
std::string Unescape(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (const auto& [character, escape] : kEscapes) {
            if (text.substr(at, escape.size()) == escape) {
                plain += character;
                at += escape.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            plain += text[at++];
    }
    return plain;
}

}  // namespace

std::string ScramblePassword(std::string_view text, int mode, std::string_view machineKey) {
    if (mode != kScramble && mode != kUnscramble)
        return std::string(text);
    if (machineKey.empty())
        throw std::invalid_argument("empty machine key");
    std::string t(text);
    if (mode == kUnscramble && t.find("~~~") != std::string::npos)
        t = Unescape(t);

    // The counter's period depends only on the plain text's length, which scrambling keeps, so both
    // directions walk the same counter and key positions.
    const std::size_t length = t.size();
    const std::size_t period = (2 * length + 1) / 3;
    std::size_t counter = 1;
    std::size_t keyPosition = 0;
    for (char& c : t) {
        const int byte = static_cast<unsigned char>(c);
        const int digit = static_cast<unsigned char>(machineKey[keyPosition]);
        const int step = static_cast<int>(counter % 256);
        const int shifted = mode == kScramble ? byte + digit - step : byte - digit + step;
        c = static_cast<char>(static_cast<unsigned char>((shifted % 256 + 256) % 256));
        if (++counter > period)
            counter = 1;
        if (++keyPosition == machineKey.size())
            keyPosition = 0;
    }
    return mode == kScramble ? Escape(t) : t;
}

std::string PasswordScrambler::Scramble(std::string_view text, int mode) const {
    if (mode != kScramble && mode != kUnscramble)
        return std::string(text);
    return ScramblePassword(text, mode, MachineKey(cpu_));
}

const PasswordScrambler& HostPasswordScrambler() {
    static const HostCpuId cpu;
    static const PasswordScrambler scrambler(cpu);
    return scrambler;
}

std::string ScramblePassword(std::string_view text, int mode) {
    return HostPasswordScrambler().Scramble(text, mode);
}

}  // namespace korvane
