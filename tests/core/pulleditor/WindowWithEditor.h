#pragma once

#include "FakeEditorView.h"
#include "FakeParts.h"
#include "QtPullEditor.h"
#include "TKorvaneMainForm.h"

namespace korvane::test {

// The real main window from fakes, with the pull-account editor bound to its controls the way the window
// binds it, closed as start-up leaves it.
struct WindowWithEditor {
    FakeParts fakes;
    PasswordScrambler scrambler{kTestMachine};
    SettingsStore* settings = &fakes.settings;  // what the editor's Save writes
    TKorvaneMainForm form{fakes.parts()};
    QtPullEditor binding{form, editorParts()};

    WindowWithEditor() { binding.oskeltFelderLeeren(); }

    PullEditorParts editorParts() {
        PullEditorParts p;
        p.state = &form.formState();
        p.dialogs = &fakes.dialogs;
        p.language = &fakes.language;
        p.scrambler = &scrambler;
        p.saveSettings = [this] { settings->saveSettings(); };
        p.showGetMail1 = [this] { form.ShowGetMail1(); };
        return p;
    }

    PullAccountRow row(const std::string& server, const std::string& account, const std::string& options,
                       const std::string& password, bool active = true) const {
        return {server, account, options, scrambler.Scramble(password, kScramble),
                active ? kPullAccountActivePicture : kPullAccountInactivePicture};
    }
};

}  // namespace korvane::test
