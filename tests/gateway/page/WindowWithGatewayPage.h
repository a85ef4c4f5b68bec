#pragma once

#include <memory>

#include "FakeParts.h"
#include "PageHarness.h"
#include "QtGatewayPage.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"

namespace korvane::test {

// The window reaches its gateway page through the seam it was made with; the page can only be made once
// the window exists, so the seam passes the calls on to it.
class LateGatewayPage final : public GatewayPage {
public:
    void emptyGatewayAccounts() override { target().emptyGatewayAccounts(); }
    void velmoraLaden() override { target().velmoraLaden(); }
    void velmoraFelderLeeren() override { target().velmoraFelderLeeren(); }
    void velmoraSpeichern() override { target().velmoraSpeichern(); }
    GatewayPage* page = nullptr;

private:
    GatewayPage& target() { return page != nullptr ? *page : none_; }
    NoGatewayAccounts none_;
};

// The real main window from fakes with the gateway page bound to it as the program binds it, and a settings
// file of its own. `start()` runs the window's start-up, which loads the gateway section.
struct WindowWithGatewayPage {
    TempDir dir;
    FakeParts fakes;
    LateGatewayPage seam;
    PasswordScrambler scrambler{kPageTestMachine};
    TKorvaneMainForm form{partsWithSeam()};
    QtGatewayPage binding{form, bindingParts()};

    WindowWithGatewayPage() { seam.page = &binding.seam(); }
    ~WindowWithGatewayPage() { seam.page = nullptr; }

    MainFormParts partsWithSeam() {
        MainFormParts p = fakes.parts();
        p.gateways = &seam;
        return p;
    }
    QtGatewayPageParts bindingParts() {
        QtGatewayPageParts p;
        p.dialogs = &fakes.dialogs;
        p.language = &fakes.language;
        p.pump = &fakes.pump;
        p.scrambler = &scrambler;
        p.settingsFile = dir / "Korvane.ini";
        p.viaDomain = "via.test";
        return p;
    }

    std::filesystem::path file() const { return dir / "Korvane.ini"; }
    std::optional<std::string> stored(const std::string& key) const {
        return ProfileFile(file()).Read().Value(kVelmoraSection, key);
    }
    void start(const std::string& section = "") {
        dir.write("Korvane.ini", section);
        form.FormCreate({});
    }
};

}  // namespace korvane::test
