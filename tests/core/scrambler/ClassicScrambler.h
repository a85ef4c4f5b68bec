#pragma once

// The classic stored password form, written and read as settings files have always been: a reference that
// Korvane's scrambler must agree with wherever the classic reader reads its own form back.
#include <string>
#include <string_view>
#include <utility>

namespace korvane::test {

// The byte step with a ten-character key: the counter runs 1 .. (2L+1)/3, the key position 1 .. 10.
inline std::string ClassicByteStep(std::string_view text, std::string_view key, bool scramble) {
    std::string t(text);
    const std::size_t period = (2 * t.size() + 1) / 3;
    std::size_t counter = 1;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const int shift = static_cast<unsigned char>(key[i % 10]) - static_cast<int>(counter);
        t[i] = static_cast<char>(static_cast<unsigned char>(t[i]) + (scramble ? shift : -shift));
        counter = counter == period ? 1 : counter + 1;
    }
    return t;
}

inline const std::pair<char, std::string> kClassicEscapes[] = {
    {'[', "~~~E1~~~"}, {']', "~~~E2~~~"}, {'=', "~~~E3~~~"},  {';', "~~~E4~~~"},
    {'.', "~~~E5~~~"}, {'"', "~~~E6~~~"}, {'\'', "~~~E7~~~"},
};

// Every occurrence replaced, left to right, the search going on after each replacement.
inline std::string ClassicReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The classic writer escapes one character kind after another: every "[" by its escape text, then every
// "]", and so on.
inline std::string ClassicEscape(std::string scrambled) {
    for (const auto& [character, escape] : kClassicEscapes)
        scrambled = ClassicReplaceAll(scrambled, std::string(1, character), escape);
    return scrambled;
}

// The classic reader replaces one escape text after another over the whole text, and only when it holds
// "~~~": every "~~~E1~~~" by "[", then every "~~~E2~~~", and so on.
inline std::string ClassicUnescape(std::string stored) {
    if (stored.find("~~~") == std::string::npos)
        return stored;
    for (const auto& [character, escape] : kClassicEscapes)
        stored = ClassicReplaceAll(stored, escape, std::string(1, character));
    return stored;
}

inline std::string ClassicWrite(std::string_view plain, std::string_view key) {
    return ClassicEscape(ClassicByteStep(plain, key, true));
}

inline std::string ClassicRead(std::string_view stored, std::string_view key) {
    return ClassicByteStep(ClassicUnescape(std::string(stored)), key, false);
}

// A settings value cannot hold a NUL, a CR or an LF.
inline bool Storable(std::string_view stored) {
    return stored.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// Whether the classic writer makes a form that a file can hold and its reader reads back right.
inline bool ClassicReadsBack(std::string_view plain, std::string_view key) {
    const std::string stored = ClassicWrite(plain, key);
    return Storable(stored) && ClassicRead(stored, key) == plain;
}

// Whether `stored` is the classic form of a password that its reader reads back right: the bytes its
// reader takes from it are written as exactly this form again.
inline bool IsClassicFormReadRight(std::string_view stored) {
    return Storable(stored) && ClassicEscape(ClassicUnescape(std::string(stored))) == stored;
}

}  // namespace korvane::test
