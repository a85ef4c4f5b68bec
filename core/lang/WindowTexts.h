#pragma once

#include <string>

#include "Dialogs.h"
#include "Lang.h"
#include "MainFormState.h"
#include "MessagePump.h"
#include "WindowTextTarget.h"

namespace korvane {

// Writes the texts of the current language into the message boxes and the main window, and keeps the
// captions that carry a state (gateway page, timer button) in step with it.
class WindowTexts {
public:
    // Extra width of a list column that is fitted to its caption.
    static constexpr int kColumnPadding = 30;

    WindowTexts(Lang& lang, DialogTexts& dialogTexts, MessagePump& pump);

    // The window exists only after the parts it is built from: bind it before the first ApplyLanguage.
    void bind(WindowTextTarget& window, const MainFormState& state);

    // Texts 1 to 8 into the message boxes and, unless `dialogsOnly`, every text of the main window. The
    // current pack is read anew for every text, and a text whose lookup saw the pack change is read
    // again, so a language change made while this runs leaves every text in the new language once both
    // have finished. Whatever fails, the cursor is restored, the
    // window repainted and pending messages run before the failure reaches the caller.
    void ApplyLanguage(bool dialogsOnly);
    void ApplyLanguageAll() { ApplyLanguage(false); }

    // Kind 1: the gateway page caption from the gateways' state; kind 2: the timer button's caption and
    // picture from whether it is down; other kinds: nothing.
    void UpdateStatusCaption(int kind);

private:
    WindowTextTarget& window();
    std::string currentText(int id);
    void applyWindowRows();
    void finish();

    Lang& lang_;
    DialogTexts& dialogTexts_;
    MessagePump& pump_;
    WindowTextTarget* window_ = nullptr;
    const MainFormState* state_ = nullptr;
};

}  // namespace korvane
