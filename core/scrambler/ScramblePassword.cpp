#include "ScramblePassword.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "MachineKey.h"

namespace korvane {

namespace {

// The stored form's escapes, in the order the replacements are made. E8 to EA were added because those
// bytes cannot stand in an ini value at all (a NUL ends it, CR and LF end the line); no earlier stored form
// holds them.
constexpr std::array<std::pair<char, std::string_view>, 10> kEscapes = {{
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
}};

// A scrambled "~" is stored as itself. Only where scrambled "~" bytes would begin an escape text of their
// own, and the password would read back as another one, is every scrambled "~" of it written as this.
constexpr std::pair<char, std::string_view> kTildeEscape{'~', "~~~EB~~~"};

std::string Escape(std::string_view text, bool escapeTildes) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        std::string_view replacement(&c, 1);
        for (const auto& [plain, escape] : kEscapes) {
            if (c == plain)
                replacement = escape;
        }
        if (escapeTildes && c == kTildeEscape.first)
            replacement = kTildeEscape.second;
        escaped += replacement;
    }
    return escaped;
}

// The escape text that starts at the front of `text`, if one does.
std::optional<char> EscapedCharacter(std::string_view text) {
    for (const auto& [character, escape] : kEscapes) {
        if (text.starts_with(escape))
            return character;
    }
    if (text.starts_with(kTildeEscape.second))
        return kTildeEscape.first;
    return std::nullopt;
}

// One pass from left to right, taking an escape text wherever one starts. Replacing one kind of escape
// after the other over the whole text would also find an escape text spelled by the closing "~~~" of one
// escape, two scrambled bytes such as "E4" and the opening "~~~" of the next, and corrupt the password.
// A cut or hand-made escape text stays as ordinary characters.
std::string Unescape(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    while (!text.empty()) {
        if (const std::optional<char> character = EscapedCharacter(text)) {
            plain += *character;
            text.remove_prefix(kTildeEscape.second.size());
        } else {
            plain += text.front();
            text.remove_prefix(1);
        }
    }
    return plain;
}

// Every escape text is as long as the tilde's, so one pass can step over any of them.
constexpr bool EscapesAreOfOneLength() {
    for (const auto& escape : kEscapes) {
        if (escape.second.size() != kTildeEscape.second.size())
            return false;
    }
    return true;
}
static_assert(EscapesAreOfOneLength());

// The stored form the file has always held, unless scrambled "~" bytes spell an escape in it: then the
// form with every scrambled "~" escaped, in which every "~" belongs to an escape text and so reads one way.
std::string StoredForm(std::string_view scrambled) {
    std::string stored = Escape(scrambled, false);
    if (Unescape(stored) != scrambled)
        stored = Escape(scrambled, true);
    return stored;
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
    return mode == kScramble ? StoredForm(t) : t;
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
