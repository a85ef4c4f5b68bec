#include "ScramblePassword.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "MachineKey.h"

namespace korvane {

namespace {

struct Escape {
    char character;
    std::string_view text;
    bool classic;  // one of the seven that files have always held
};

// The classic escapes come first, in the order a reader of the classic form replaces them. Korvane's own
// form adds the others: the bytes 0, 10 and 13 cannot stand in an ini value at all (a NUL ends it, CR and LF
// end the line), and a scrambled "~" is escaped there so that every tilde belongs to an escape text.
constexpr std::array<Escape, 11> kEscapes = {{
    {'[', "~~~E1~~~", true},
    {']', "~~~E2~~~", true},
    {'=', "~~~E3~~~", true},
    {';', "~~~E4~~~", true},
    {'.', "~~~E5~~~", true},
    {'"', "~~~E6~~~", true},
    {'\'', "~~~E7~~~", true},
    {'\0', "~~~E8~~~", false},
    {'\n', "~~~E9~~~", false},
    {'\r', "~~~EA~~~", false},
    {'~', "~~~EB~~~", false},
}};

// Stands for nothing: it tells a reader that a form is Korvane's own where no other escape of its own does.
constexpr std::string_view kOwnMark = "~~~EC~~~";

constexpr bool EscapesAreOfOneLength() {
    for (const Escape& escape : kEscapes) {
        if (escape.text.size() != kOwnMark.size())
            return false;
    }
    return true;
}
static_assert(EscapesAreOfOneLength(), "a reader steps over any escape text by its length");

// Which characters a form writes as escape texts.
enum class Form {
    Classic,          // the seven
    OwnBesideTildes,  // all but the tilde, which stays itself as in the classic form
    Own,              // all
};

std::optional<std::string_view> EscapeIn(Form form, char c) {
    for (const Escape& escape : kEscapes) {
        if (escape.character == c &&
            (escape.classic || form == Form::Own || (form == Form::OwnBesideTildes && c != '~')))
            return escape.text;
    }
    return std::nullopt;
}

std::string Escaped(std::string_view scrambled, Form form) {
    std::string stored;
    stored.reserve(scrambled.size());
    for (const char c : scrambled) {
        if (const auto escape = EscapeIn(form, c))
            stored += *escape;
        else
            stored += c;
    }
    return stored;
}

// Whether the text holds one of the escape texts that only Korvane's own form writes.
bool HoldsOwnEscape(std::string_view text) {
    if (text.find(kOwnMark) != std::string_view::npos)
        return true;
    for (const Escape& escape : kEscapes) {
        if (!escape.classic && text.find(escape.text) != std::string_view::npos)
            return true;
    }
    return false;
}

void ReplaceEvery(std::string& text, std::string_view from, char to) {
    std::string replaced;
    replaced.reserve(text.size());
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        replaced.append(text, done, at - done);
        replaced += to;
        done = at + from.size();
    }
    replaced.append(text, done);
    text = std::move(replaced);
}

// The scrambled bytes as files have always been read: every escape text of one kind replaced over the whole
// text, then every one of the next kind.
std::string ClassicReading(std::string_view stored) {
    std::string scrambled(stored);
    if (scrambled.find("~~~") == std::string::npos)
        return scrambled;
    for (const Escape& escape : kEscapes) {
        if (escape.classic)
            ReplaceEvery(scrambled, escape.text, escape.character);
    }
    return scrambled;
}

// Korvane's own form is read in one pass from left to right, taking an escape text wherever one starts. A
// cut or hand-made escape text stays as ordinary characters.
std::string OwnReading(std::string_view stored) {
    std::string scrambled;
    scrambled.reserve(stored.size());
    while (!stored.empty()) {
        if (stored.starts_with(kOwnMark)) {
            stored.remove_prefix(kOwnMark.size());
            continue;
        }
        const auto escape =
            std::ranges::find_if(kEscapes, [&](const Escape& e) { return stored.starts_with(e.text); });
        if (escape != kEscapes.end()) {
            scrambled += escape->character;
            stored.remove_prefix(escape->text.size());
        } else {
            scrambled += stored.front();
            stored.remove_prefix(1);
        }
    }
    return scrambled;
}

// A stored form is read as files have always been read wherever that reading is the form's own: the
// scrambled bytes it gives are written as exactly this form again, and they spell none of the escape texts
// that only Korvane's own form writes. Everything else is Korvane's own form. Its escape texts cannot be
// read the classic way: that reading can join the closing "~~~" of one escape, two scrambled bytes such as
// "E1" and the opening "~~~" of the next into an escape text that was never written.
std::string Unescape(std::string_view stored) {
    std::string classic = ClassicReading(stored);
    if (!HoldsOwnEscape(classic) && Escaped(classic, Form::Classic) == stored)
        return classic;
    return OwnReading(stored);
}

// Whether the reader takes `stored` for Korvane's own form and reads `scrambled` from it.
bool IsOwnFormOf(std::string_view stored, std::string_view scrambled) {
    return HoldsOwnEscape(ClassicReading(stored)) && OwnReading(stored) == scrambled;
}

bool IsUnstorable(char c) {
    return c == '\0' || c == '\n' || c == '\r';
}

// The classic form wherever the classic reading gives the scrambled bytes back, so that whatever reads the
// file the classic way reads the password. Elsewhere Korvane's own form, the first of these that the reader
// takes for it: with scrambled tildes as themselves (as forms of the bytes 0, 10 and 13 were written
// before), with every scrambled tilde escaped, and with the mark besides. A classic reading destroys an
// escape text only where it finds a false one over its tildes, between an escape text and the scrambled
// bytes "E" and a digit; so the mark survives at the front, or else after the first scrambled byte.
std::string StoredForm(const std::string& scrambled) {
    const std::string classic = Escaped(scrambled, Form::Classic);
    if (std::ranges::none_of(scrambled, IsUnstorable) && !HoldsOwnEscape(scrambled) &&
        ClassicReading(classic) == scrambled)
        return classic;
    for (const Form form : {Form::OwnBesideTildes, Form::Own}) {
        std::string own = Escaped(scrambled, form);
        if (IsOwnFormOf(own, scrambled))
            return own;
    }
    for (std::size_t at = 0; at <= scrambled.size(); ++at) {
        std::string marked = Escaped(std::string_view(scrambled).substr(0, at), Form::Own);
        marked += kOwnMark;
        marked += Escaped(std::string_view(scrambled).substr(at), Form::Own);
        if (IsOwnFormOf(marked, scrambled))
            return marked;
    }
    throw std::logic_error("no stored form reads back as the password");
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
