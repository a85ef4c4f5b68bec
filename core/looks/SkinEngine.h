#pragma once

#include <QPalette>
#include <QString>
#include <memory>

#include "SixLooks.h"

class QWidget;

namespace korvane {

// Draws every window of the program in the chosen look. It starts switched off (the toolkit's own look)
// and is switched on by the first choice; while on, it applies to every window, dialogs included, also
// those created later. Switching it off again (at its end) gives the toolkit's look back.
class SkinEngine {
public:
    static constexpr int kAdditionalSkins = kLookCount - 1;

    SkinEngine();
    ~SkinEngine();
    SkinEngine(const SkinEngine&) = delete;
    SkinEngine& operator=(const SkinEngine&) = delete;

    // Switches to the main look; nothing happens when it is in use already.
    void useMainSkin();
    // Switches to additional look `i` (from 0); an `i` outside 0..4 is ignored and switches nothing.
    void useAdditionalSkin(int i);
    // Draws a window created at run time in the current look.
    void skinWindow(QWidget* window);
    // Draws the owner window anew.
    void redraw(QWidget* owner);

    // -1 while switched off, else the look in use (0 main, 1-5 additional).
    int currentLook() const { return current_; }

private:
    void use(int look);

    int current_ = -1;
    QPalette ownPalette_;
    QString ownStyleSheet_;
    QString ownStyleName_;
};

}  // namespace korvane
