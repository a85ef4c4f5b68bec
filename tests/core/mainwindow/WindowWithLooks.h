#pragma once

#include <memory>

#include "FakeParts.h"
#include "QtLooks.h"
#include "SkinEngine.h"
#include "TKorvaneMainForm.h"
#include "ToolbarPictures.h"

namespace korvane::test {

// The real main window from fakes, with the real looks bound to it as the program binds them; the
// pictures are loaded when the window asks for them.
struct WindowWithLooks {
    WindowWithLooks() {
        parts.looks = &looks;
        form = std::make_unique<TKorvaneMainForm>(parts);
        looks.bind(*form);
    }

    SkinEngine engine;
    DrawnPictures pictures;
    QtLooks looks{engine, pictures};
    FakeParts fakes;
    MainFormParts parts = fakes.parts();
    std::unique_ptr<TKorvaneMainForm> form;
};

}  // namespace korvane::test
