/*
 * Resolves a pack name to a file in a folder, first by exact name and then by scanning the folder
 * for a name equal to it ignoring letter case. SamePackName walks both names one decoded UTF-8
 * character at a time through NextCharacter and compares their lowered forms. ResolvePackFile
 * applies it to each directory entry and keeps the smallest matching name, so the choice does not
 * depend on the order in which the folder is listed.
 */
#include "PackFile.h"

#include <locale.h>
#include <wctype.h>

#include <system_error>

namespace korvane {

namespace {

// Decodes one UTF-8 character at text[pos] and advances pos; a broken byte stands for itself, shifted
// out of the range of real characters so that it only ever equals the same broken byte.
char32_t NextCharacter(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t need = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        c = lead & 0x07;
    }
    // The last continuation byte sits at pos + need, so it must be below the text's size.
    if (need == 0 || pos + need >= text.size()) {
        ++pos;
        return 0x110000 + lead;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0x110000 + lead;
        }
        c = (c << 6) | (next & 0x3F);
    }
    pos += need + 1;
    return c;
}

char32_t Lower(char32_t c) {
    // The locale is created once; if it is unavailable, only ASCII letters are folded.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    // Broken bytes (0x110000 and above) fall here too and come back unchanged, since they are not
    // A to Z.
    if (c < 0x80 || utf8 == nullptr || c >= 0x110000) {
        return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    }
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
}

bool IsPlainFileName(std::string_view name) {
    // Refusing separators and NUL keeps `folder / name` a direct child of the folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

bool SamePackName(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (Lower(NextCharacter(a, i)) != Lower(NextCharacter(b, j)))
            return false;
    }
    // Both names must be used up, so "eng" does not match "english".
    return i == a.size() && j == b.size();
}

std::optional<std::filesystem::path> ResolvePackFile(const std::filesystem::path& folder,
                                                     std::string_view name) {
    if (!IsPlainFileName(name))
        return std::nullopt;
    // Failures are reported through error codes; an unreadable folder leaves `error` set, the loop
    // never runs and the result is nullopt.
    std::error_code error;
    const std::filesystem::path exact = folder / std::string(name);
    if (std::filesystem::is_regular_file(exact, error))
        return exact;

    std::optional<std::string> found;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string candidate = entries->path().filename().string();
        if (!SamePackName(candidate, name))
            continue;
        std::error_code ignored;
        if (!entries->is_regular_file(ignored))
            continue;
        // Plain byte order decides among names that differ only in case: "ENGLISH.dll" wins over
        // "English.dll" because 'N' (0x4E) sorts before 'n' (0x6E).
        if (!found || candidate < *found)
            found = candidate;
    }
    if (!found)
        return std::nullopt;
    return folder / *found;
}

}  // namespace korvane
