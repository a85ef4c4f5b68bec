#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "MessagePump.h"

namespace korvane {

// Text lookup by text id: the current language pack first, the program's own German table behind it.
// Every lookup lets pending window messages run before it returns, so any handler may run while a
// caller waits for a text; the lookups take their arguments by value for that reason.
class Lang {
public:
    // A text is read into a buffer of 260 characters: at most 259 remain.
    static constexpr std::size_t kMaxTextCharacters = 259;

    // `programFolder` is where packs lie: the folder of Korvane's executable (a test's own folder in tests).
    Lang(std::filesystem::path programFolder, MessagePump& pump);

    // File name, without folder, of the current pack; empty means the built-in texts. Callers pass it as
    // the pack of every lookup.
    std::string LangDll;
    // ProductName of the program's own version block, set by the pack listing.
    std::string AppProductName;

    // Text `id` of the program's own table; empty for an id that the table lacks.
    std::string GetOwnString(int id);
    // Text `id` of pack `pack` in the program folder, or the own text when the pack is missing, cannot be
    // opened, lacks the id or holds it empty. Reports nothing. The pack is opened and released anew for
    // every lookup, so a pack replaced on disk takes effect at once.
    std::string GetLangString(std::string pack, int id);
    // As GetLangString, with every "%1" replaced by `value`.
    std::string GetLangStringFmt(std::string pack, int id, std::string value);

    // Text `id` in the current pack: GetLangString(LangDll, id).
    std::string text(int id) { return GetLangString(LangDll, id); }

    const std::filesystem::path& programFolder() const { return programFolder_; }

private:
    std::filesystem::path programFolder_;
    MessagePump& pump_;
};

// A stored text as a lookup returns it: it ends at a NUL character (the end of the read buffer), is cut to
// 259 characters, and then every "#13" becomes a carriage return. The cut comes first, so a "#13" that
// straddles it stays partly as "#1".
std::string FinishStoredText(std::string_view stored);

// `text` with every "%1" replaced by `value`; a "%1" inside `value` is not replaced again.
std::string ReplacePlaceholder(std::string_view text, std::string_view value);

}  // namespace korvane
