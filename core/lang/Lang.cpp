/*
 * Finishes stored texts and looks them up. GetLangString tries the pack's resource file, falls
 * back to GetOwnString, and runs the pump. GetLangStringFmt fills the placeholder on top of that
 * and runs the pump again, so one formatted lookup runs it two or three times.
 */
#include "Lang.h"

#include <optional>
#include <utility>

#include "BuiltInTexts.h"
#include "PackFile.h"
#include "PeResourceFile.h"
#include "Utf8.h"

namespace korvane {

namespace {

// Searching resumes after each match, so replaced text is never searched again. For example,
// "#13#13" becomes two carriage returns.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view by) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
        out.append(text.substr(from, at - from));
        out.append(by);
        from = at + what.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

std::string FinishStoredText(std::string_view stored) {
    // With no NUL present, find returns npos and substr keeps the whole text.
    const std::string_view untilNul = stored.substr(0, stored.find('\0'));
    return ReplaceAll(Utf8Truncate(untilNul, Lang::kMaxTextCharacters), "#13", "\r");
}

std::string ReplacePlaceholder(std::string_view text, std::string_view value) {
    return ReplaceAll(text, "%1", value);
}

Lang::Lang(std::filesystem::path programFolder, MessagePump& pump)
    : programFolder_(std::move(programFolder)), pump_(pump) {}

std::string Lang::GetOwnString(int id) {
    std::string result;
    if (const auto stored = BuiltInText(id))
        result = FinishStoredText(*stored);
    pump_.run();
    return result;
}

std::string Lang::GetLangString(std::string pack, int id) {
    std::string result;
    if (id >= 0) {
        if (const auto file = ResolvePackFile(programFolder_, pack)) {
            if (const auto pe = PeResourceFile::open(*file)) {
                if (const auto stored = pe->loadString(static_cast<std::uint32_t>(id))) {
                    result = FinishStoredText(*stored);
                }
            }
        }
    }
    // A negative id, a pack that is missing or cannot be opened, or an empty stored text all fall
    // back here. For a negative id, GetOwnString also gives an empty text.
    if (result.empty())
        result = GetOwnString(id);
    pump_.run();
    return result;
}

std::string Lang::GetLangStringFmt(std::string pack, int id, std::string value) {
    std::string result = ReplacePlaceholder(GetLangString(std::move(pack), id), value);
    pump_.run();
    return result;
}

}  // namespace korvane
