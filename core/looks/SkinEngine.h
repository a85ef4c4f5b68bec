#pragma once

#include <QPalette>
#include <QString>
#include <memory>

class QStyle;
class QWidget;

namespace korvane {

// One of the program's six looks: a palette and a style sheet over the same widget style.
struct Look {
    QString name;
    QPalette palette;
    QString styleSheet;
};

// Look 0 is the main look, 1 to 5 the additional ones, in the order of the settings page's choice:
// "Lotus Notes", "Mediaplayer10", "MSN", "XP-Blue", "XP-Silver", "Mac-OS".
inline constexpr int kLookCount = 6;
Look LookNumber(int look);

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
