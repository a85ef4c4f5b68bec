#pragma once

#include <string>

#include "Lang.h"
#include "WindowLanguage.h"

namespace korvane {

// Lends the message boxes the language of pack `pack` for a moment: the current pack becomes `pack`,
// unless that pack speaks the built-in language (its text 122 is the built-in one). The current pack is
// given back, and the boxes' texts with it, by restore() or, on every other way out, by the destructor, so
// no switch outlives the step that needed it.
class TemporaryLanguage {
public:
    TemporaryLanguage(Lang& lang, WindowLanguage& language, const std::string& pack);
    ~TemporaryLanguage();
    TemporaryLanguage(const TemporaryLanguage&) = delete;
    TemporaryLanguage& operator=(const TemporaryLanguage&) = delete;

    void restore();

private:
    Lang& lang_;
    WindowLanguage& language_;
    std::string saved_;
    bool restored_ = false;
};

}  // namespace korvane
