/*
 * Implements the shared parts of the dialog layer. These are the eight-entry text table with its
 * defaults and bounds checks, the mapping from buttons and box kinds to table entries, and the
 * error box shortcut. They also cover the CR-to-LF conversion for display and the console variant,
 * which prints a box instead of showing it.
 */
#include "Dialogs.h"

#include <cstdio>

#include "ProgramNames.h"
#include "Utf8.h"

namespace korvane {

DialogTexts::DialogTexts()
    : texts_{"OK", "Abbrechen", "Ja", "Nein", "Warnung", "Fehler", "Information", "Bestätigung"} {}

void DialogTexts::set(int id, const std::string& text) {
    if (id < 1 || id > 8)
        return;
    texts_[static_cast<std::size_t>(id - 1)] = Utf8Truncate(text, kMaxCharacters);
}

const std::string& DialogTexts::get(int id) const {
    static const std::string none;
    // Out-of-range ids share one empty string, so the returned reference stays valid.
    if (id < 1 || id > 8)
        return none;
    return texts_[static_cast<std::size_t>(id - 1)];
}

void DialogTexts::clear() {
    for (auto& t : texts_)
        t.clear();
}

const std::string& DialogTexts::buttonText(BoxButton button) const {
    switch (button) {
        case BoxButton::Ok:
            return get(1);
        case BoxButton::Cancel:
        case BoxButton::Abort:
            return get(2);
        case BoxButton::Yes:
            return get(3);
        case BoxButton::No:
            return get(4);
        case BoxButton::None:
            break;
    }
    // None has no text; id 0 is out of range, so get gives its shared empty string.
    return get(0);
}

const std::string& DialogTexts::title(BoxKind kind) const {
    switch (kind) {
        case BoxKind::Warning:
            return get(5);
        case BoxKind::Error:
            return get(6);
        case BoxKind::Information:
            return get(7);
        case BoxKind::Confirmation:
            return get(8);
    }
    return get(0);
}

void Dialogs::errorBox(const std::string& text) {
    messageBox(BoxKind::Error, text, {BoxButton::Ok}, BoxButton::Ok, names::kKorvane);
}

std::string Dialogs::displayText(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\r')
            continue;
        // A CR followed by LF is dropped so the pair becomes one LF, and a lone CR becomes LF:
        // "a\r\nb\rc" turns into "a\nb\nc".
        if (i + 1 < out.size() && out[i + 1] == '\n') {
            out.erase(i, 1);
        } else {
            out[i] = '\n';
        }
    }
    return out;
}

// The buttons go unused because nothing can be clicked, so the default button is the answer.
BoxButton ConsoleDialogs::messageBox(BoxKind kind, const std::string& text, const std::vector<BoxButton>&,
                                     BoxButton defaultButton, const std::string& caption) {
    const std::string& title = caption.empty() ? texts().title(kind) : caption;
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), displayText(text).c_str());
    std::fflush(stderr);
    return defaultButton;
}

void ConsoleDialogs::beep() {}

}  // namespace korvane
