#pragma once

#include "FakeParts.h"
#include "TKorvaneMainForm.h"

namespace korvane::test {

// The real main window from fakes with its own pull-account editor, closed as start-up leaves it.
struct WindowWithEditor {
    FakeParts fakes;
    const PasswordScrambler& scrambler = fakes.scrambler;
    TKorvaneMainForm form{fakes.parts()};

    WindowWithEditor() { form.pullEditor().oskeltFelderLeeren(); }

    PullAccountRow row(const std::string& server, const std::string& account, const std::string& options,
                       const std::string& password, bool active = true) const {
        return {server, account, options, scrambler.Scramble(password, kScramble),
                active ? kPullAccountActivePicture : kPullAccountInactivePicture};
    }
};

}  // namespace korvane::test
