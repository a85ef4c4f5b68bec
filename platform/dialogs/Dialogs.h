#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

// The kind of a message box picks its title (texts 5 to 8) and its icon.
enum class BoxKind { Warning, Error, Information, Confirmation };
enum class BoxButton { None, Ok, Cancel, Abort, Yes, No };

// Texts 1 to 8 of the text table as every message box shows them: the OK, Cancel/Abort, Yes and No
// buttons and the titles of warning, error, information and confirmation boxes. The language code fills
// them; until then they hold the built-in German texts.
class DialogTexts {
public:
    static constexpr std::size_t kMaxCharacters = 255;

    DialogTexts();
    // Text `id` (1..8) of the table; cut to 255 characters. Other ids are ignored.
    void set(int id, const std::string& text);
    const std::string& get(int id) const;
    void clear();  // every text empty, as before a refill

    const std::string& buttonText(BoxButton button) const;
    const std::string& title(BoxKind kind) const;

private:
    std::array<std::string, 8> texts_;
};

// What a file dialog shows: title, starting folder, the proposed name, the suffix added to a name typed
// without one, and the filters as (label, patterns) pairs, the first one selected. A proposed name with a
// wildcard ("*" or "?") is no name: the dialog lists the files it matches and the user types the name.
struct FileDialogRequest {
    std::string title;
    std::string folder;
    std::string proposedName;
    std::string defaultSuffix;
    std::vector<std::pair<std::string, std::string>> filters;
};

// Message boxes and file dialogs of the main program. Every box is modal: the caller waits for the answer
// while pending window messages keep running.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows `text` (CR marks a line break) with the given buttons; returns the button pressed, or None
    // when the box was closed otherwise. `caption` replaces the kind's title when not empty.
    virtual BoxButton messageBox(BoxKind kind, const std::string& text, const std::vector<BoxButton>& buttons,
                                 BoxButton defaultButton, const std::string& caption = {}) = 0;
    // The default system beep.
    virtual void beep() = 0;
    // The chosen file's path, or nothing when the dialog was cancelled. Saving asks before replacing a
    // file; opening accepts only existing files.
    virtual std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) = 0;

    // The program's box for a failure that stopped what the user asked for: the failure's text, one OK
    // button, the program's name as its title.
    void errorBox(const std::string& text);

    DialogTexts& texts() { return texts_; }
    const DialogTexts& texts() const { return texts_; }

    // A line break in a stored text is CR; displays want LF.
    static std::string displayText(const std::string& text);

private:
    DialogTexts texts_;
};

// Without a display: the box's title and text go to standard error and the default answer is returned
// at once, so an unattended Korvane never waits for a click that cannot come.
class ConsoleDialogs final : public Dialogs {
public:
    BoxButton messageBox(BoxKind kind, const std::string& text, const std::vector<BoxButton>& buttons,
                         BoxButton defaultButton, const std::string& caption = {}) override;
    void beep() override;
    // Nobody can pick a file: every file dialog counts as cancelled.
    std::optional<std::string> chooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseOpenFile(const FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace korvane
